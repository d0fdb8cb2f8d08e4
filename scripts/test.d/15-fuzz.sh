#!/usr/bin/env bash
# A minute of fuzzing the font reader (make fuzz runs it longer).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/fuzz.sh 60
