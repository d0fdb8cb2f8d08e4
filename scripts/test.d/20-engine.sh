#!/usr/bin/env bash
# The engine's own tests: the real server on free loopback ports, fake upstreams beside it.
set -euo pipefail
cd "$(dirname "$0")/../../engine"
node --test --test-concurrency=2 test/
