#!/usr/bin/env bash
# The stage in Chromium: images, the kerning analysis, the weight slider and the fonts list with
# 20,000 faces, each beside what the browser does on its own (see stage.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/stage.mjs "$@"
