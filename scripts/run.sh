#!/usr/bin/env bash
# Builds what is missing and opens the window. Needs a display; says so at once when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make run: no display to open the Typestead Student window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" >&2
  exit 1
fi
scripts/bootstrap.sh
scripts/build.sh
source scripts/display-env.sh
exec build/bundle/typestead-student "$@"
