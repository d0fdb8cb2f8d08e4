#!/usr/bin/env bash
# Installing a release over loopback https: the updater (feed, download saved and hashed as it
# arrives, signature, unpacking, tree synced to disk, swap) against the same steps done by `curl`,
# `minisign -V`, `tar -x` and `mv` on the same files from the same server (which sync nothing). The
# release is shaped like a bundle: the program and the runtime as large files, the engine as a few
# thousand small ones. Each run starts from a fresh copy of the installed bundle (not timed); the two
# take turns for five rounds, so a busy machine slows them alike; best of five each, in wall time
# and in the processor time used (the server's not counted for either). Goal: at most 1.2× the tools.
# Usage: bench/update-install.sh [another build of update_install_bench]
# With another build (say, one made from an earlier commit), it takes its turn in the same rounds
# and the updater is also given as a ratio of it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target update_install_bench >/dev/null
reference=${1:-}
[ -z "$reference" ] || [ -x "$reference" ] || { echo "update-install: $reference is not a program" >&2; exit 1; }
work=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$work"' EXIT

# A bundle: manifest, program, runtime and engine files.
make_bundle() {
  mkdir -p "$1/resources/server"
  printf '{"version":"%s"}\n' "$2" > "$1/manifest.json"
  head -c $((30 << 20)) /dev/urandom > "$1/typestead-student"
  head -c $((90 << 20)) /dev/urandom > "$1/node"
  chmod +x "$1/typestead-student" "$1/node"
  python3 - "$1/resources/server" <<'PY'
import os, random, sys
random.seed(7)
for i in range(3000):
    folder = os.path.join(sys.argv[1], 'node_modules', f'p{i % 150}')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f'f{i}.js'), 'wb') as f:
        f.write(os.urandom(random.randint(1024, 16384)))
PY
}
make_bundle "$work/installed" 0.4.10
make_bundle "$work/release" 0.4.11
tar -C "$work/release" -cf "$work/release.tar" .
minisign -G -W -p "$work/release.pub" -s "$work/release.key" >/dev/null
minisign -S -s "$work/release.key" -m "$work/release.tar" -t "typestead-student 0.4.11 linux-x86_64" >/dev/null
ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
openssl req -x509 "${ec[@]}" -keyout "$work/ca.key" -out "$work/ca.pem" -days 2 -subj /CN=bench-ca 2>/dev/null
openssl req "${ec[@]}" -keyout "$work/server.key" -out "$work/server.csr" -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' > "$work/san.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
  -out "$work/server.pem" -extfile "$work/san.ext" 2>/dev/null

# One server for both: the feed and the archive, as the release host serves them.
node - "$work" > "$work/port" <<'JS' &
const { createServer } = require('node:https');
const { createReadStream, readFileSync, statSync } = require('node:fs');
const work = process.argv[2];
const archive = `${work}/release.tar`;
let feed = '';
const server = createServer({ cert: readFileSync(`${work}/server.pem`), key: readFileSync(`${work}/server.key`) }, (req, res) => {
  if (req.url === '/latest.json') return res.writeHead(200, { 'content-type': 'application/json' }).end(feed);
  if (req.url !== '/release.tar') return res.writeHead(404).end();
  res.writeHead(200, { 'content-type': 'application/x-tar', 'content-length': statSync(archive).size });
  createReadStream(archive, { highWaterMark: 1 << 20 }).pipe(res);
});
server.listen(0, '127.0.0.1', () => {
  const base = `https://127.0.0.1:${server.address().port}`;
  feed = JSON.stringify({ version: '0.4.11', date: '2026-12-01T10:00:00Z', notes: 'Bench release.',
    platforms: { 'linux-x86_64': { url: `${base}/release.tar`, size: statSync(archive).size,
      signature: readFileSync(`${archive}.minisig`, 'utf8') } } });
  console.log(base);
});
JS
server_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
base=$(cat "$work/port")

read -r ours tools ours_cpu tools_cpu other other_cpu < <(python3 - "$work" "$base" "$reference" <<'PY'
import base64, shutil, subprocess, sys
sys.path.insert(0, 'bench/update')
from turns import best_in_turns
work, base, reference = sys.argv[1:]
bundle = f'{work}/run/typestead-student'
tools = f'''set -e
curl -sf --cacert {work}/ca.pem -o /dev/null {base}/latest.json
curl -sf --cacert {work}/ca.pem -o {work}/run/download.tar {base}/release.tar
minisign -Vm {work}/run/download.tar -x {work}/release.tar.minisig -p {work}/release.pub -q
mkdir {work}/run/new
tar -C {work}/run/new -xf {work}/run/download.tar
mv {bundle} {bundle}.previous
mv {work}/run/new {bundle}
'''
install_args = [f'{base}/latest.json', base64.b64encode(open(f'{work}/release.pub', 'rb').read()).decode(), f'{work}/ca.pem', bundle]
runs = {
    'ours': ['build/bench/update_install_bench', *install_args],
    'tools': ['sh', '-c', tools],
}
if reference:
    runs['reference'] = [reference, *install_args]
def fresh_copy():
    shutil.rmtree(f'{work}/run', ignore_errors=True)
    shutil.copytree(f'{work}/installed', bundle)
    subprocess.run(['sync'])
best, busy = best_in_turns(runs, 5, fresh_copy)
shutil.rmtree(f'{work}/run', ignore_errors=True)
print(f"{best['ours']:.4f} {best['tools']:.4f} {busy['ours']:.4f} {busy['tools']:.4f}",
      f"{best.get('reference', 0):.4f} {busy.get('reference', 0):.4f}")
PY
)
size=$(stat -c %s "$work/release.tar")
python3 - "$ours" "$tools" "$ours_cpu" "$tools_cpu" "$size" "$other" "$other_cpu" "$reference" <<'PY'
import sys
ours, tools, ours_cpu, tools_cpu = map(float, sys.argv[1:5])
size = int(sys.argv[5])
other, other_cpu = map(float, sys.argv[6:8])
reference = sys.argv[8]
print(f"installing a {size / 2**20:.0f} MiB release over loopback https (best of 5)   wall   processor")
print(f"  updater                      {ours * 1000:8.0f} ms {ours_cpu * 1000:8.0f} ms")
print(f"  curl, minisign, tar and mv   {tools * 1000:8.0f} ms {tools_cpu * 1000:8.0f} ms")
if reference:
    print(f"  {reference[-28:]:28} {other * 1000:8.0f} ms {other_cpu * 1000:8.0f} ms")
print(f"  updater ÷ tools = {ours / tools:.2f}× wall, {ours_cpu / tools_cpu:.2f}× processor (goal ≤ 1.2×)")
if reference:
    print(f"  updater ÷ {reference} = {ours / other:.2f}× wall, {ours_cpu / other_cpu:.2f}× processor")
PY
