#!/usr/bin/env bash
# Start-up time and memory of the shell against the engine started alone; on a private X server.
set -euo pipefail
cd "$(dirname "$0")/.."
# Launched the way `make run` launches it.
source scripts/display-env.sh
xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- node bench/startup/startup.mjs 2>/dev/null
