#!/usr/bin/env bash
# Glyph geometry benchmark: bundles the TypeScript bench with the web tree's bundler and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
mkdir -p "$out"
cd "$root/web"
npx rolldown "$root/bench/glyph-outline.ts" --file "$out/glyph-outline.mjs" --format esm --platform node >/dev/null
node "$out/glyph-outline.mjs"
