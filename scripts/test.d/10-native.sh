#!/usr/bin/env bash
# Builds the native side and runs its GoogleTest suites through CTest.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
