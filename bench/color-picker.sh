#!/usr/bin/env bash
# Frame times of a picker drag in the colour lab, beside react-colorful's picker alone, in Chromium.
# Run it under `flock /work/e2e-browser.lock` on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/color-picker.mjs
