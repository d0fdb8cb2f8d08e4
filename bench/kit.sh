#!/usr/bin/env bash
# Font kit benchmark (see kit.bench.ts): needs the web npm tree, python3-fonttools and woff2.
set -euo pipefail
cd "$(dirname "$0")/../web"
exec node_modules/.bin/jiti ../bench/kit.bench.ts
