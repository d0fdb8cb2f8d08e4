#!/usr/bin/env bash
# Health latency while the heaviest legitimate request of each route is served, against health alone.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/engine-loop.mjs "$@"
