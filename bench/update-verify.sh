#!/usr/bin/env bash
# Verifying a 100 MB release: the updater's check against `minisign -Vm` on the same file, with
# `b2sum` (hashing alone) as the floor. Best of five runs each. Goal: at most 1.1× minisign.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target update_verify_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((100 << 20)) /dev/urandom > "$work/release.tar"
minisign -G -W -p "$work/release.pub" -s "$work/release.key" >/dev/null
minisign -S -s "$work/release.key" -m "$work/release.tar" -t "typestead-student 0.4.11 linux-x86_64" >/dev/null

best_of() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
best = 1e9
for _ in range(5):
    start = time.perf_counter()
    subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL)
    best = min(best, time.perf_counter() - start)
print(f"{best:.4f}")
PY
}
ours=$(build/bench/update_verify_bench "$work/release.tar" "$work/release.tar.minisig" "$work/release.pub")
theirs=$(best_of minisign -Vm "$work/release.tar" -p "$work/release.pub" -q)
floor=$(best_of b2sum "$work/release.tar")
python3 - "$ours" "$theirs" "$floor" <<'PY'
import sys
ours, theirs, floor = map(float, sys.argv[1:])
print("verifying 100 MB (best of 5)")
print(f"  updater       {ours * 1000:8.0f} ms")
print(f"  minisign -Vm  {theirs * 1000:8.0f} ms")
print(f"  b2sum         {floor * 1000:8.0f} ms  (hashing alone)")
print(f"  updater ÷ minisign = {ours / theirs:.2f}× (goal ≤ 1.1×); updater ÷ b2sum = {ours / floor:.2f}×")
PY
