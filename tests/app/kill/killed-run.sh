# shellcheck shell=bash
# Sourced by the SIGKILL tests beside it, with the game's binary as $1: a first run on a save of
# the test's own is killed once it has reported, and the test's second run reads that save.
# Sets hexfray, here (this folder), work (removed on exit) and save; every message starts with the
# sourcing test's name, so a failure in the suite's log says which one.
hexfray=${1:?usage: bash TEST.sh HEXFRAY_BINARY}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
test_name=$(basename "$0" .sh)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
save="$work/save.db"

fail() {
  echo "$test_name: $*" >&2
  exit 1
}

# Prints a first run's script: SCENARIO played to its end, then a dump and an idle until the kill.
idle_after() {
  cat "$1"
  printf 'dump\nwait 600\n'
}

# kill_at_first_dump SCRIPT BEFORE AT: runs SCRIPT on the save and kills the run with SIGKILL as
# soon as its dump's first line arrives. BEFORE ends the message for a run that ended without a
# dump, AT the one for a run the signal did not end.
kill_at_first_dump() {
  local script=$1 before=$2 at=$3 pid status=0
  mkfifo "$work/out"
  "$hexfray" --headless --offline --save "$save" --script "$script" >"$work/out" &
  pid=$!
  if ! read -r _ <"$work/out"; then
    wait "$pid" || status=$?
    fail "the first run ended (exit $status) $before"
  fi
  kill -KILL "$pid"
  wait "$pid" || status=$?
  [[ $status -eq 137 ]] || fail "the first run was not killed $at (exit $status)"
}
