#!/usr/bin/env bash
# Runs every benchmark runner (bench/*.sh) in name order. Each prints its figures next to a
# reference measured in the same run; a runner that fails is reported and the others still run.
set -uo pipefail
cd "$(dirname "$0")/.."

failed=()
for runner in bench/*.sh; do
  [ -e "$runner" ] || continue
  echo
  echo "=== bench: $(basename "$runner" .sh)"
  bash "$runner" || failed+=("$(basename "$runner" .sh)")
done
echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed benchmarks: ${failed[*]}"
  exit 1
fi
