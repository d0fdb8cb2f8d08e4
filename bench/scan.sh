#!/usr/bin/env bash
# scan_fonts against fc-scan over the same folders, side by side in one run: first this machine's
# installed fonts, then a library of at least 10,000 font files made of hard links. Prints the time
# ratio ours/fc-scan (target below 0.5) and both peak memories next to the largest file read.
# fc-scan also reads the Type 1 and bitmap fonts that scan_fonts skips; the large library holds
# only TrueType/OpenType files, so there both read exactly the same files.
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

# best-of-N wall time and the peak resident set of that run: "seconds kilobytes"
measure() {
  local runs=$1; shift
  local best="" best_kb=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
    read -r seconds kb <"$work/time"
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; best_kb=$kb; fi
  done
  echo "$best $best_kb"
}

largest_mb() { find "$@" -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' -o -iname '*.otc' \) -printf '%s\n' 2>/dev/null | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1048576 }'; }

report() {  # label files ours_seconds ours_kb ref_seconds ref_kb largest_mb
  awk -v label="$1" -v files="$2" -v os="$3" -v okb="$4" -v rs="$5" -v rkb="$6" -v big="$7" 'BEGIN {
    ratio = rs > 0 ? os / rs : 0
    printf "%-18s %7s %10.2f %10.2f %8.2f %s %9.1f %9.1f %9s\n", label, files, os, rs, ratio, (ratio < 0.5 ? "ok " : "over"), okb / 1024, rkb / 1024, big
  }'
}

echo "scan: seconds are the best of the runs; memory is peak resident MB; target ours/fc-scan < 0.5"
printf "%-18s %7s %10s %10s %8s %s %9s %9s %9s\n" "library" "files" "ours s" "fc-scan s" "ratio" "    " "ours MB" "fc MB" "max file MB"

# 1. The installed fonts. Our command always scans the system roots; an empty home adds nothing.
files=$(find "${system_roots[@]}" -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' -o -iname '*.otc' \) 2>/dev/null | wc -l)
read -r os okb < <(measure 3 env HOME="$work/empty-home" "$invoke" scan_fonts)
read -r rs rkb < <(measure 3 fc-scan --format '%{file}\n' "${system_roots[@]}")
report "installed" "$files" "$os" "$okb" "$rs" "$rkb" "$(largest_mb "${system_roots[@]}")"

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
# Both tools read the same folders: the system roots and the large user root.
read -r os okb < <(measure 2 env HOME="$work/home" "$invoke" scan_fonts)
read -r rs rkb < <(measure 2 fc-scan --format '%{file}\n' "${system_roots[@]}" "$library")
report "10k hard links" "$((count + files))" "$os" "$okb" "$rs" "$rkb" "$(largest_mb "$library")"
