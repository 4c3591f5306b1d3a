#!/usr/bin/env bash
# A run killed with SIGKILL right after buying in the menu loses nothing: a second run on the
# same save finds the coins spent and the upgrade and sword bought.
# Usage: bash killed-after-purchase.sh HEXFRAY_BINARY
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/killed-run.sh" "$@"

# The dump's first line comes once the purchase's frame, and its commit, are done.
kill_at_first_dump "$here/purchase.txt" "before its purchases" "after its purchases"

"$hexfray" --headless --offline --save "$save" --script "$here/after-purchase.txt"
