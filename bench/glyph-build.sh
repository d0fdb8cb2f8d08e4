#!/usr/bin/env bash
# Letter engine benchmark: bundles the TypeScript bench with the web tree's bundler and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
mkdir -p "$out"
cd "$root/web"
npx rolldown "$root/bench/glyph-build.ts" --file "$out/glyph-build.mjs" --format esm --platform node >/dev/null
node "$out/glyph-build.mjs"
