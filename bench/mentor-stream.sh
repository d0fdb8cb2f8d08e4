#!/usr/bin/env bash
# A 2,000-token mentor answer painted in Chromium, next to curl reading the engine's stream.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/mentor-stream.mjs
