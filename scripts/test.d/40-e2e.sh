#!/usr/bin/env bash
# Browser tests: the built page served on 5175 in Debian's Chromium, talking to a real engine.
set -euo pipefail
cd "$(dirname "$0")/../.."
node e2e/browser/run.mjs
