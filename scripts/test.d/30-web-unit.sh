#!/usr/bin/env bash
# Unit and component tests of the web UI (Vitest), then a strict type check of the whole page.
set -euo pipefail
cd "$(dirname "$0")/../../web"
npx vitest run
npx tsc --noEmit -p .
