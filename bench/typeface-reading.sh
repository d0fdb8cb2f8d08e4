#!/usr/bin/env bash
# Typeface reading benchmark: bundles the TypeScript bench with the web tree's bundler and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
mkdir -p "$out"
cd "$root/web"
npx rolldown "$root/bench/typeface-reading.ts" --file "$out/typeface-reading.mjs" --format esm --platform node >/dev/null
python=/usr/bin/python3
command -v python3 >/dev/null && python3 -c 'import fontTools' 2>/dev/null && python=python3
node "$out/typeface-reading.mjs" "$python"
