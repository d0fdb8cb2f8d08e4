#!/usr/bin/env bash
# Builds the bundle in build/bundle/: the web UI, the native shell with that UI compiled in, the
# runtime and engine it starts, and the icons.
# --test-hooks also builds build/test-bundle/: the same bundle whose shell carries the real-window
# tests' page hook. Only tests and benchmarks use it; nothing installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
test_hooks=OFF
[ "${1:-}" = "--test-hooks" ] && test_hooks=ON

echo "build: web UI"
(cd web && npm run --silent build | tail -n 3)

echo "build: native shell"
targets=(typestead-student screencapture typestead-invoke)
if [ "$test_hooks" = ON ]; then
  cmake -S . -B build -G "Unix Makefiles" -DTYPESTEAD_TEST_HOOKS=ON >/dev/null
  targets+=(typestead-student-test-hooks)
else
  cmake -S . -B build -G "Unix Makefiles" >/dev/null
fi
# Only what the bundles hold; the test suites are built by the test stage.
cmake --build build -j2 --target "${targets[@]}" -- --no-print-directory >/dev/null

echo "build: bundle"
bundle=build/bundle
staging=build/bundle.staging
rm -rf "$staging"
mkdir -p "$staging/resources" "$staging/icons"
cp build/typestead-student "$staging/"
# The manifest names the bundle's version; an update checks it against the signed version.
version=$(sed -n 's/^project(typestead_student VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
printf '{"version":"%s"}\n' "$version" > "$staging/manifest.json"
# Sidecars that exist in this build (the screen-capture tool joins the bundle once it is built).
for tool in screencapture typestead-fm; do
  [ -x "build/$tool" ] && cp "build/$tool" "$staging/"
done
node_bin=$(command -v node) || { echo "build: node is not installed (run make bootstrap)" >&2; exit 1; }
# The system runtime, linked rather than copied; `make install` copies the real file.
ln -s "$(readlink -f "$node_bin")" "$staging/node"
# The engine as it ships: its sources and installed packages, without its tests.
mkdir -p "$staging/resources/server"
tar -C engine --exclude=./test -cf - . | tar -C "$staging/resources/server" -xf -

# Icons: the wordmark's italic t and coral full stop on paper.
master="$staging/icons/icon.png"
convert -size 1024x1024 xc:'#f8f4ec' -fill '#111111' -font DejaVu-Serif-Bold-Italic -pointsize 760 \
  -gravity center -annotate -0+40-60 't' -fill '#ee4d3a' -draw 'circle 742,742 742,832' "$master"
convert "$master" -resize 32x32 "$staging/icons/32x32.png"
convert "$master" -resize 128x128 "$staging/icons/128x128.png"
convert "$master" -resize 256x256 "$staging/icons/128x128@2x.png"
convert "$master" -define icon:auto-resize=256,128,64,48,32,16 "$staging/icons/icon.ico"
python3 - "$staging/icons" <<'PY'
# icon.icns: PNG entries for 128, 256 and 512 pixels (the container is a list of tagged blocks).
import struct, subprocess, sys
folder = sys.argv[1]
blocks = b''
for tag, size in ((b'ic07', 128), (b'ic08', 256), (b'ic09', 512)):
    png = subprocess.run(['convert', f'{folder}/icon.png', '-resize', f'{size}x{size}', 'png:-'],
                         check=True, capture_output=True).stdout
    blocks += tag + struct.pack('>I', 8 + len(png)) + png
with open(f'{folder}/icon.icns', 'wb') as out:
    out.write(b'icns' + struct.pack('>I', 8 + len(blocks)) + blocks)
PY

if [ "$test_hooks" = ON ]; then
  test_bundle=build/test-bundle
  rm -rf "$test_bundle.staging"
  cp -R "$staging" "$test_bundle.staging"
  cp build/typestead-student-test-hooks "$test_bundle.staging/typestead-student"
  rm -rf "$test_bundle"
  mv "$test_bundle.staging" "$test_bundle"
  echo "build: bundle with the test hooks ready in $test_bundle"
fi

rm -rf "$bundle"
mv "$staging" "$bundle"
echo "build: bundle ready in $bundle"
