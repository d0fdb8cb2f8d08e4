#!/usr/bin/env bash
# Engine start-up, SSE relay and authenticated throughput, each against its reference run.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node bench/engine.mjs "$@"
