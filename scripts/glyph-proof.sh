#!/usr/bin/env bash
# Renders every supported letter of the letter engine for each preset to PNG proof sheets in
# build/glyph-proof/ so a person can look at them. Pass --extremes for the dial extremes too.
set -euo pipefail
cd "$(dirname "$0")/.."
node scripts/glyph-proof/render.mjs "$@"
