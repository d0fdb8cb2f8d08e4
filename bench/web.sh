#!/usr/bin/env bash
# Start-up, large-library search, scrolling and heap of the page in Chromium, beside a blank page.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/web-frame.mjs
