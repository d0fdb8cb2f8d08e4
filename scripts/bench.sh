#!/usr/bin/env bash
# Runs every benchmark under bench/ (each prints its timings and ratios against a reference run).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for bench in bench/*.sh; do
  [ -e "$bench" ] || continue
  echo "== $bench"
  "$bench" || status=1
done
exit $status
