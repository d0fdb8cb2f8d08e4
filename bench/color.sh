#!/usr/bin/env bash
# Colour benchmark: bundles the TypeScript bench with the web tree's bundler and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/bench"
mkdir -p "$out"
cd "$root/web"
npx rolldown "$root/bench/color.ts" --file "$out/color.mjs" --format esm --platform node >/dev/null
node "$out/color.mjs"
