#!/usr/bin/env bash
# Regenerates docs/balance.md: the autoplay bot plays every level on 500 seeds, one process per
# core, and the page is made from its JSON lines. With 500 seeds another row of seeds moves no
# block of ten levels by more than a point and no block's boss by more than five (20 seeds moved
# single levels by 20 points and a block's boss by 30).
# Environment: HEXFRAY_BALANCE_SEEDS (default 500), HEXFRAY_BALANCE_FIRST_SEED (default 1; another
# first seed plays another row of boards, to see how far the figures move), HEXFRAY_BALANCE_JOBS
# (default: every core), HEXFRAY_BALANCE_OUT (default docs/balance.md).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$root/build/release" --target hexfray >&2

seeds="${HEXFRAY_BALANCE_SEEDS:-500}"
first="${HEXFRAY_BALANCE_FIRST_SEED:-1}"
page="${HEXFRAY_BALANCE_OUT:-$root/docs/balance.md}"
jobs="${HEXFRAY_BALANCE_JOBS:-$(nproc)}"
runs="$(mktemp -d)"
trap 'rm -rf "$runs"' EXIT

seq 1 120 | xargs -P "$jobs" -I{} sh -c \
  '"$0" --headless --autoplay --level {} --runs "$1" --seed "$3" > "$2/{}.jsonl"' \
  "$root/build/release/app/hexfray" "$seeds" "$runs" "$first"
cat "$runs"/*.jsonl > "$runs/all.jsonl"
# The shop's reasoning is written by hand; the page carries it under the generated table.
{
  "$root/build/release/app/hexfray" --balance "$runs/all.jsonl"
  printf '\n'
  cat "$root/docs/economy.md"
} > "$page"
echo "balance: $page from $(wc -l < "$runs/all.jsonl") runs" >&2
