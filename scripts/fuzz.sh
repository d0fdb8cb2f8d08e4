#!/usr/bin/env bash
# Fuzzes the font reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
# Usage: scripts/fuzz.sh [SECONDS]   (default 600; the test stage runs it for about a minute)
# Fails when the fuzzer finds a crash, a leak or a sanitizer report; the input that caused it is
# kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
out=build/fuzz
mkdir -p "$out/corpus" "$out/artifacts"

# The main build uses g++; the fuzzer needs clang. clang 16 is the first Debian clang whose C++
# support covers std::expected from libstdc++ 12, once told that its concepts are complete.
cxx=$(command -v clang++-16 || true)
if [ -z "$cxx" ]; then
  echo "fuzz: clang++-16 is missing (make bootstrap installs it)" >&2
  exit 1
fi

sources=(native/fonts/byte_reader.cpp native/fonts/face_extract.cpp native/fonts/face_reader.cpp native/fonts/font_source.cpp
         native/fonts/font_id.cpp native/fonts/text_encoding.cpp native/fuzz/font_reader_fuzz.cpp)
binary=$out/font_reader_fuzz
if [ ! -x "$binary" ] || [ -n "$(find "${sources[@]}" native/fonts/*.h -newer "$binary" | head -1)" ]; then
  echo "fuzz: building $binary"
  # shellcheck disable=SC2046
  "$cxx" -std=c++2b -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined \
    -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Inative "${sources[@]}" $(pkg-config --cflags --libs freetype2) -o "$binary"
fi

# Seeds: the test fixture fonts (a few real faces and collections) and a few hand-made headers.
if [ -z "$(ls -A "$out/corpus")" ]; then
  python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  "$python" native/tests/fixtures/make_fonts.py "$out/seeds"
  cp "$out"/seeds/*.* "$out/corpus/"
  printf 'ttcf\0\1\0\0' > "$out/corpus/short-ttcf"
  printf 'ttcf\0\1\0\0\0\0\0\3\0\0\0\20' > "$out/corpus/cut-offsets"
fi

echo "fuzz: running for ${seconds}s"
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$binary" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 2>"$out/fuzz.log" || {
  status=$?
  tail -60 "$out/fuzz.log" >&2
  echo "fuzz: FAILED (exit $status); reproducer in $out/artifacts/" >&2
  exit 1
}
grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$out/fuzz.log" || true
echo "fuzz: no crash, no sanitizer report"
