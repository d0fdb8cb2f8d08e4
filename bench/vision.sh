#!/usr/bin/env bash
# Token to paint, frame time while streaming and picture reduction of the vision chat, in Chromium,
# beside a bare fetch reader and createImageBitmap + convertToBlob. Uses port 5175.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/vision.mjs
