#!/usr/bin/env bash
# Stroke latency in the glyph editor beside a blank canvas page, with a proof build in flight, and
# the stored bytes per hand-drawn letter. Uses the browser tests' preview port: run it under
# `flock /work/e2e-browser.lock` on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/glyph-stroke.mjs
