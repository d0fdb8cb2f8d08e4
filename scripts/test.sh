#!/usr/bin/env bash
# Runs every test stage in scripts/test.d in name order. A stage is a script that exits non-zero
# when any of its tests fail; every stage runs even when an earlier one failed, so one run shows
# everything that is broken.
set -uo pipefail
cd "$(dirname "$0")/.."

passed=0
failed=0
failed_names=()
for stage in scripts/test.d/*.sh; do
  name=$(basename "$stage" .sh)
  echo
  echo "=== test stage: $name"
  start=$(date +%s)
  if bash "$stage"; then
    passed=$((passed + 1))
    echo "=== $name passed in $(( $(date +%s) - start ))s"
  else
    failed=$((failed + 1))
    failed_names+=("$name")
    echo "=== $name FAILED in $(( $(date +%s) - start ))s"
  fi
done

echo
[ $failed -eq 0 ] || echo "failed stages: ${failed_names[*]}"
echo "stages: $passed passed, $failed failed"
[ $failed -eq 0 ]
