#!/usr/bin/env bash
# Checks the include directions that the build's include roots cannot see (cmake/GameLayers.cmake
# holds the game's layers apart; docs/architecture.md explains them all): which folder may include
# which where one target sees them both, that every include names its folder (an include of a file
# beside the includer would pass by every root), and that in the application only the scene
# builders, which set the editor's values, read the battle controller's header. Tests and
# benchmarks may include anything. Exit 1 lists every wrong include.
# Usage: bash tools/check-layers.sh [TREE]  (a git checkout; this repository by default)
set -euo pipefail
cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}"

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
# Header -> the only places outside the game folders that may include it (path prefixes).
declare -A header_only_in=(
  [board/GameManager.h]="app/scenes/"
)

listed() { [[ " $2 " == *" $1 "* ]]; }
under() {
  local prefix
  for prefix in $2; do [[ "$1" == "$prefix"* ]] && return 0; done
  return 1
}

faults=0
fault() {
  echo "check-layers: $1" >&2
  faults=$((faults + 1))
}
while IFS= read -r line; do
  file=${line%%:*}
  from=${file%%/*}
  header=$(sed -E 's/.*#[[:space:]]*include "([^"]*)".*/\1/' <<<"$line")
  if [[ "$header" != */* ]]; then
    fault "$line: name the header's folder (\"$from/$header\"), as every include does"
    continue
  fi
  to=${header%%/*}
  if [[ -v "header_only_in[$header]" && "$from" == app ]] &&
    ! under "$file" "${header_only_in[$header]}"; then
    fault "$line: in app/ only ${header_only_in[$header]} may include $header; read it through its views"
  fi
  [[ "$to" == "$from" ]] && continue
  if [[ -v "included_only_by[$to]" ]] && ! listed "$from" "${included_only_by[$to]}"; then
    allowed=${included_only_by[$to]}
    fault "$line: ${allowed:+only $allowed may include $to/}${allowed:-nothing else may include $to/}"
  fi
  if [[ -v "includes_only[$from]" ]] && ! listed "$to" "${includes_only[$from]}"; then
    fault "$line: $from/ may include only ${includes_only[$from]:-itself}"
  fi
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' ':!tests/**' ':!bench/**' |
  xargs -r grep -Hns '^[[:space:]]*#[[:space:]]*include "' || true)

if ((faults > 0)); then
  echo "check-layers: $faults include(s) against the layer directions" >&2
  exit 1
fi
echo "check-layers: every include follows the layer directions"
