#!/usr/bin/env bash
# Font bytes to a registered FontFace in the real window, for a 0.7 MB, a 4 MB and a 16 MB face
# (the last cut out of a collection): the face given its address (the page's picking) and the
# shell's binary font route fetched into a buffer, against `cat` of the same bytes into /dev/null
# and against a fetch of the same bytes from the embedded assets in the same window (the floor),
# with the former JSON-array path beside them; the web process's peak resident size above its
# idle level for each; and what the library scan's
# JSON answer for 20,000 faces costs the page, read both ways and through the app's own rescan after
# a face is added to a watched folder. On a private X server.
# BENCH_PART=scan measures the library scan alone, in the test bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
[ -x "$python" ] || python=python3
part=${BENCH_PART:-all}
case "$part" in all|scan) ;; *) echo "font-bytes: BENCH_PART is all or scan" >&2; exit 2 ;; esac
# The test build: the benchmark reads the page through the test hook.
scripts/build.sh --test-hooks >/dev/null

cases=
bundle=build/test-bundle
if [ "$part" = all ]; then
  work=build/bench/font-bytes
  dist=build/bench/web-dist
  rm -rf "$work" && mkdir -p "$work/faces"
  rm -rf "$dist" && cp -r web/dist "$dist" && mkdir -p "$dist/bench-fonts"

  # A face of a given size: a real installed font when the machine has it, else the fixture with a
  # padding table. Padding comes from a fixed seed so the embedded copy only changes with the sizes.
  "$python" - "$work/faces" web/dist/fixtures/InstrumentSerif-Italic.ttf <<'PY'
import os, random, shutil, sys
from fontTools.ttLib import TTCollection, TTFont, newTable
out, fixture = sys.argv[1], sys.argv[2]
def padded(size, path):
    font = TTFont(fixture)
    pad = newTable("zpad")
    pad.data = random.Random(size).randbytes(max(0, size - os.path.getsize(fixture)))
    font["zpad"] = pad
    font.save(path)
    return font
for name, system, size in (("small.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 700_000),
                           ("medium.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 4_000_000)):
    if os.path.exists(system):
        shutil.copyfile(system, f"{out}/{name}")
    else:
        padded(size, f"{out}/{name}")
collection = TTCollection()
collection.fonts = [TTFont(fixture), padded(16 << 20, f"{out}/large-source.ttf")]
collection.save(f"{out}/large.ttc")
PY
  invoke=build/typestead-invoke
  # The floor serves exactly what the route serves: for the collection, the cut-out face.
  for face in small.ttf medium.ttf; do cp "$work/faces/$face" "$dist/bench-fonts/$face"; done
  "$invoke" load_font_bytes "{\"id\": \"$PWD/$work/faces/large.ttc#1\"}" |
    "$python" -c 'import json, sys; sys.stdout.buffer.write(bytes(json.load(sys.stdin)))' > "$dist/bench-fonts/large-face.ttf"
  cases=$work/cases.json
  cat > "$cases" <<JSON
[
  {"label": "0.7 MB font", "id": "$PWD/$work/faces/small.ttf#0", "asset": "/bench-fonts/small.ttf", "file": "$PWD/$dist/bench-fonts/small.ttf"},
  {"label": "4 MB font", "id": "$PWD/$work/faces/medium.ttf#0", "asset": "/bench-fonts/medium.ttf", "file": "$PWD/$dist/bench-fonts/medium.ttf"},
  {"label": "16 MB face of a collection", "id": "$PWD/$work/faces/large.ttc#1", "asset": "/bench-fonts/large-face.ttf", "file": "$PWD/$dist/bench-fonts/large-face.ttf"}
]
JSON

  # The same shell with those files embedded, in a bundle that shares everything else.
  cmake -S . -B build -G "Unix Makefiles" >/dev/null
  cmake --build build -j2 --target typestead-student-bench -- --no-print-directory >/dev/null
  bundle=build/bench/bundle
  rm -rf "$bundle" && mkdir -p "$bundle"
  for entry in build/bundle/*; do ln -s "$PWD/$entry" "$bundle/"; done
  rm "$bundle/typestead-student" && cp build/bench/typestead-student-bench "$bundle/typestead-student"
fi

# A library of 20,000 faces: hard links to one small font under the user font folder.
scan_home=$(mktemp -d /tmp/typestead-bench-scan-XXXXXX)
trap 'rm -rf "$scan_home"' EXIT
mkdir -p "$scan_home/.local/share/fonts"
cp web/dist/fixtures/InstrumentSerif-Italic.ttf "$scan_home/one.ttf"
"$python" - "$scan_home" <<'PY'
import os, sys
home = sys.argv[1]
for folder in range(20):
    target = f"{home}/.local/share/fonts/set-{folder:02d}"
    os.makedirs(target)
    for n in range(1000):
        os.link(f"{home}/one.ttf", f"{target}/face-{n:04d}.ttf")
PY

source scripts/display-env.sh
xvfb-run -a -s "-screen 0 1400x900x24" dbus-run-session -- \
  node bench/font-bytes/font-bytes.mjs "$PWD/$bundle" "$cases" "$scan_home" 2>/dev/null
