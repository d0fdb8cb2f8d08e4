#!/usr/bin/env bash
# Check my file on a 100-page print PDF in Chromium, beside pdf.js alone and poppler's tools.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/mentor-pdf.mjs
