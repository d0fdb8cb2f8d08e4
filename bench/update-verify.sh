#!/usr/bin/env bash
# Verifying a 100 MB release: the updater's check against `minisign -Vm` on the same file, with
# `b2sum` (hashing alone) as the floor. Each is a process of its own, and the three take turns for
# seven rounds, so a busy machine slows them alike; best of the seven each, in wall time and in the
# processor time the process used (on a crowded machine the wall time is mostly waiting for a
# processor). Goal: at most 1.1× minisign.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target update_verify_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((100 << 20)) /dev/urandom > "$work/release.tar"
minisign -G -W -p "$work/release.pub" -s "$work/release.key" >/dev/null
minisign -S -s "$work/release.key" -m "$work/release.tar" -t "typestead-student 0.4.11 linux-x86_64" >/dev/null

python3 - "$work" <<'PY'
import sys
sys.path.insert(0, 'bench/update')
from turns import best_in_turns
work = sys.argv[1]
runs = {
    'updater': ['build/bench/update_verify_bench', f'{work}/release.tar', f'{work}/release.tar.minisig', f'{work}/release.pub'],
    'minisign -Vm': ['minisign', '-Vm', f'{work}/release.tar', '-p', f'{work}/release.pub', '-q'],
    'b2sum': ['b2sum', f'{work}/release.tar'],
}
wall, busy = best_in_turns(runs, 7)
print("verifying 100 MB (best of 7, taking turns)      wall     processor")
for name in runs:
    print(f"  {name:14} {wall[name] * 1000:26.0f} ms {busy[name] * 1000:9.0f} ms")
for label, t in (('wall', wall), ('processor', busy)):
    print(f"  {label}: updater ÷ minisign = {t['updater'] / t['minisign -Vm']:.2f}× (goal ≤ 1.1×); updater ÷ b2sum = {t['updater'] / t['b2sum']:.2f}×")
PY
