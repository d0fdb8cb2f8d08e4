#!/usr/bin/env bash
# scan_fonts against fc-scan over the same files, side by side in one run: first this machine's
# installed fonts, then a library of at least 10,000 font files made of hard links. Prints the time
# ratio ours/fc-scan (target below 0.5) and both peak memories (target ours below 16 MiB) next to
# the largest file read. fc-scan is given the exact list of files scan_fonts opens (TrueType and
# OpenType files and collections, regular files, links below a root not followed), never the
# folders, which would make it read Type 1 and bitmap fonts too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target typestead-invoke >/dev/null
invoke=$PWD/build/typestead-invoke
command -v fc-scan >/dev/null || { echo "scan: fc-scan is missing (Debian fontconfig)" >&2; exit 1; }

work=$(mktemp -d /tmp/typestead-scan-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty-home"
system_roots=()
for root in /usr/share/fonts /usr/local/share/fonts; do [ -d "$root" ] && system_roots+=("$root"); done

# One run: "seconds kilobytes" (wall time and peak resident set).
measure_once() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
  cat "$work/time"
}

# Paired runs, ours then fc-scan, so both see the same machine load; the medians of each:
# "ours_seconds ours_kb ref_seconds ref_kb". Usage: paired RUNS HOME FILE-LIST
paired() {
  local runs=$1 home=$2 list=$3
  local -a files
  mapfile -t files <"$list"
  : >"$work/ours"; : >"$work/ref"
  for _ in $(seq "$runs"); do
    measure_once env HOME="$home" "$invoke" scan_fonts >>"$work/ours"
    measure_once fc-scan --format '%{file}\n' "${files[@]}" >>"$work/ref"
  done
  median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
  echo "$(median "$work/ours" 1) $(median "$work/ours" 2) $(median "$work/ref" 1) $(median "$work/ref" 2)"
}

# The files scan_fonts opens under the given roots.
font_files() { find -H "$@" -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' -o -iname '*.otc' \) 2>/dev/null; }

largest_mb() { xargs -d '\n' stat -c %s <"$1" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1048576 }'; }

report() {  # label files ours_seconds ours_kb ref_seconds ref_kb largest_mb
  awk -v label="$1" -v files="$2" -v os="$3" -v okb="$4" -v rs="$5" -v rkb="$6" -v big="$7" 'BEGIN {
    ratio = rs > 0 ? os / rs : 0
    printf "%-18s %7s %10.2f %10.2f %8.2f %s %9.1f %s %9.1f %9s\n", label, files, os, rs, ratio, (ratio <= 0.5 ? "ok " : "over"), okb / 1024, (okb <= 16384 ? "ok " : "over"), rkb / 1024, big
  }'
}

echo "scan: medians of paired runs; memory is peak resident MiB; targets ours/fc-scan <= 0.5, ours <= 16 MiB"
printf "%-18s %7s %10s %10s %8s %s %9s %s %9s %9s\n" "library" "files" "ours s" "fc-scan s" "ratio" "    " "ours MiB" "    " "fc MiB" "max file MB"

# 1. The installed fonts. Our command always scans the system roots; an empty home adds nothing.
font_files "${system_roots[@]}" >"$work/installed.list"
read -r os okb rs rkb < <(paired 5 "$work/empty-home" "$work/installed.list")
report "installed" "$(wc -l <"$work/installed.list")" "$os" "$okb" "$rs" "$rkb" "$(largest_mb "$work/installed.list")"

# 2. A large library: copies of the installed TrueType/OpenType files (so links stay on one file
#    system), hard-linked under the user root until there are 10,000 files.
mkdir -p "$work/originals" "$work/home/.local/share/fonts"
count=10000
python3 - "$work/originals" "$work/home/.local/share/fonts" "$count" "${system_roots[@]}" <<'PY'
import os, shutil, sys
originals, library, count, roots = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
for root in roots:
    for folder, _, files in os.walk(root):
        for name in files:
            if name.lower().rsplit(".", 1)[-1] in ("ttf", "otf", "ttc", "otc"):
                shutil.copyfile(os.path.join(folder, name), os.path.join(originals, f"{len(os.listdir(originals))}-{name}"))
fonts = sorted(os.listdir(originals))
if not fonts:
    sys.exit("scan: no installed fonts to build the large library from")
for i in range(count):
    shelf = os.path.join(library, f"shelf-{i // 500}")
    os.makedirs(shelf, exist_ok=True)
    name = fonts[i % len(fonts)]
    os.link(os.path.join(originals, name), os.path.join(shelf, f"{i}-{name}"))
PY
library="$work/home/.local/share/fonts"
# Both tools read the same files: the system roots' and the large user root's.
font_files "${system_roots[@]}" "$library" >"$work/large.list"
read -r os okb rs rkb < <(paired 3 "$work/home" "$work/large.list")
report "10k hard links" "$(wc -l <"$work/large.list")" "$os" "$okb" "$rs" "$rkb" "$(largest_mb "$work/large.list")"
