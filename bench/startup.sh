#!/usr/bin/env bash
# Start-up time and memory of the shell against a bare GTK + WebKit window and the engine started
# alone; on a private X server. Needs build/test-bundle (scripts/build.sh --test-hooks).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j2 --target bare_webview >/dev/null
# Launched the way `make run` launches it.
source scripts/display-env.sh
xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- node bench/startup/startup.mjs 2>/dev/null
