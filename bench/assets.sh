#!/usr/bin/env bash
# The embedded web UI answered from the store that restores each file once, against restoring it
# on every request; the web build must exist (web/dist), as for the shell itself.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f web/dist/index.html ] || { echo "assets: build the web UI first (scripts/build.sh)" >&2; exit 1; }
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target asset_bench >/dev/null
build/bench/asset_bench
