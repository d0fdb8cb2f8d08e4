#!/usr/bin/env bash
# The real window: builds the bundle, then launches it on a private X server and session bus and
# checks what is on screen and what the page reports through the bridge.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/build.sh --test-hooks >/dev/null
# Launched the way `make run` launches it.
source scripts/display-env.sh
mkdir -p build/e2e
# The desktop services a session bus starts on demand are noisy under Xvfb; their messages go to
# a log that is shown only when the tests fail.
log=build/e2e/window-services.log
if ! xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- \
    node --test --test-concurrency=1 e2e/window/ 2>"$log"; then
  echo "--- desktop services log (last lines):"
  tail -n 40 "$log"
  exit 1
fi
