#!/usr/bin/env bash
# load_font_bytes for a 20 MB face of a collection, end to end through typestead-invoke (read,
# cut the face out, write the JSON byte array), against the same job done with fontTools and
# Python's json module in the same run. Prints MB/s of both and the time ratio ours/reference.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target typestead-invoke >/dev/null
invoke=$PWD/build/typestead-invoke
python=/usr/bin/python3
[ -x "$python" ] || python=python3

work=$(mktemp -d /tmp/typestead-load-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$python" native/tests/fixtures/make_fonts.py "$work/fixtures" >/dev/null
# A two-face collection whose second face carries 20 MB of table data.
"$python" - "$work/fixtures/Sans.ttf" "$work/Big.ttc" <<'PY'
import os, sys
from fontTools.ttLib import TTCollection, TTFont, newTable
small, big = TTFont(sys.argv[1]), TTFont(sys.argv[1])
pad = newTable("zpad")
pad.data = os.urandom(20 << 20)
big["zpad"] = pad
collection = TTCollection()
collection.fonts = [small, big]
collection.save(sys.argv[2])
PY
id="$work/Big.ttc#1"
face_mb=$("$invoke" load_font_bytes "{\"id\": \"$id\"}" | "$python" -c 'import json, sys; print(len(json.load(sys.stdin)) / 1048576)')

best() {  # best-of-3 wall seconds of a command whose output is discarded
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

ours=$(best "$invoke" load_font_bytes "{\"id\": \"$id\"}")
reference=$(best "$python" -c '
import io, json, sys
from fontTools.ttLib import TTFont
face = TTFont(sys.argv[1], fontNumber=1, lazy=True)
out = io.BytesIO()
face.save(out, reorderTables=False)
sys.stdout.write(json.dumps(list(out.getvalue()), separators=(",", ":")))
' "$work/Big.ttc")

awk -v mb="$face_mb" -v o="$ours" -v r="$reference" 'BEGIN {
  printf "load: face of %.1f MB from a collection, answer written as a JSON byte array (best of 3)\n", mb
  printf "%-34s %8s %8s\n", "", "seconds", "MB/s"
  printf "%-34s %8.3f %8.1f\n", "typestead-invoke load_font_bytes", o, mb / o
  printf "%-34s %8.3f %8.1f\n", "fontTools + json (reference)", r, mb / r
  printf "time ratio ours/reference: %.2f\n", o / r
}'
