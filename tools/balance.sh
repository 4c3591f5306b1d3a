#!/usr/bin/env bash
# Regenerates docs/balance.md: the autoplay bot plays every level on 20 seeds, one process per
# core, and the page is made from its JSON lines.
# Environment: HEXFRAY_BALANCE_SEEDS (default 20), HEXFRAY_BALANCE_JOBS (default: every core).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/tools/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$root/build/release" --target hexfray >&2

seeds="${HEXFRAY_BALANCE_SEEDS:-20}"
jobs="${HEXFRAY_BALANCE_JOBS:-$(nproc)}"
runs="$(mktemp -d)"
trap 'rm -rf "$runs"' EXIT

seq 1 120 | xargs -P "$jobs" -I{} sh -c \
  '"$0" --headless --autoplay --level {} --runs "$1" --seed 1 > "$2/{}.jsonl"' \
  "$root/build/release/app/hexfray" "$seeds" "$runs"
cat "$runs"/*.jsonl > "$runs/all.jsonl"
# The shop's reasoning is written by hand; the page carries it under the generated table.
{
  "$root/build/release/app/hexfray" --balance "$runs/all.jsonl"
  printf '\n'
  cat "$root/docs/economy.md"
} > "$root/docs/balance.md"
echo "balance: docs/balance.md from $(wc -l < "$runs/all.jsonl") runs" >&2
