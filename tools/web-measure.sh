#!/usr/bin/env bash
# Measures the page that tools/web.sh built as a mid-range phone meets it: headless Chromium with
# the CPU slowed four times, a fast-4G link, a 412 x 915 CSS-pixel screen at 2.625 and touch; three
# first visits with real play (touch chains, the map scrolled, the menu at rest), then one of ten
# minutes for the memory, their figures against the targets. A measurement, not a test: it fails
# only when a run could not be played.
# Usage: bash tools/web-measure.sh [options of tests/web/measure.js: --runs N --seconds S
#        --memory-seconds S --files plain|gzip --renderer default|software|gpu --cpu RATE
#        --net fast4g|none --shots DIR]
# Environment: HEXFRAY_WEB_BUILD_DIR (default build/web), HEXFRAY_CHROMIUM (default chromium).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tools/web-common.sh"

build="${HEXFRAY_WEB_BUILD_DIR:-build/web}"
[[ "$build" == /* ]] || build="$root/$build"
[[ -f "$build/site/index.html" ]] || {
  echo "web-measure: no page in $build/site; run tools/web.sh --build-only first" >&2
  exit 1
}
[[ -n "${HEXFRAY_CHROMIUM:-}" ]] || web_install chromium nodejs
exec node "$root/tests/web/measure.js" "$build/site" "$@"
