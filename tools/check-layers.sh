#!/usr/bin/env bash
# Checks the include directions that the build's include roots cannot see: the game's folders
# share one target, so which game folder may include which is kept here (docs/architecture.md
# explains them). Tests and benchmarks may include anything. Exit 1 lists every wrong include.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Folder -> the only other folders whose code may include it.
declare -A included_only_by=(
  [app]=""
  [frontend]="app"
  [menus]="app"
  [match3]="app"
  [puzzle3d]="app"
)
# Folder -> the only other folders it may include.
declare -A includes_only=(
  [engine]=""
  [fx]="engine"
)

listed() { [[ " $2 " == *" $1 "* ]]; }

faults=0
while IFS= read -r line; do
  file=${line%%:*}
  from=${file%%/*}
  to=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
  [[ "$to" == "$line" || "$to" == "$from" ]] && continue
  if [[ -v "included_only_by[$to]" ]] && ! listed "$from" "${included_only_by[$to]}"; then
    echo "check-layers: $line: only ${included_only_by[$to]:-nothing} may include $to/" >&2
    faults=$((faults + 1))
  fi
  if [[ -v "includes_only[$from]" ]] && ! listed "$to" "${includes_only[$from]}"; then
    echo "check-layers: $line: $from/ may include only ${includes_only[$from]:-itself}" >&2
    faults=$((faults + 1))
  fi
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' ':!tests/**' ':!bench/**' |
  xargs -r grep -Hns '^[[:space:]]*#[[:space:]]*include "[^"/]*/' || true)

if ((faults > 0)); then
  echo "check-layers: $faults include(s) against the layer directions" >&2
  exit 1
fi
echo "check-layers: every include follows the layer directions"
