#!/usr/bin/env bash
# Studio TrueType writer benchmark against fontTools' fontBuilder, run side by side.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
mkdir -p "$out"
cd "$root/web"
npx rolldown "$root/bench/glyph-font.ts" --file "$out/glyph-font.mjs" --format esm --platform node >/dev/null
python=/usr/bin/python3
command -v python3 >/dev/null && python3 -c 'import fontTools' 2>/dev/null && python=python3
node "$out/glyph-font.mjs" "$out" "$python" "$root/bench"
