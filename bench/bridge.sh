#!/usr/bin/env bash
# Bridge answers of font size: the shell's JSON encoder against memcpy and the library's writer,
# then the page side's JSON.parse of the same text, which the encoder must not hold up.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G "Unix Makefiles" >/dev/null
cmake --build build -j2 --target bridge_bench >/dev/null
out=bench/out/bridge
mkdir -p "$out"
# The largest installed TrueType or OpenType font stands in for a big family file.
font=$(find /usr/share/fonts -type f \( -name '*.ttf' -o -name '*.otf' \) -printf '%s %p\n' 2>/dev/null |
  sort -n | tail -n 1 | cut -d' ' -f2- || true)

echo "bridge: encoding byte arrays as JSON answers (best of several runs; font sample: ${font:-random bytes})"
build/bench/bridge_bench "$out" ${font:+"$font"}

echo
echo "bridge: the page's JSON.parse of the same answers (V8 standing in for the webview's engine);"
echo "        parse/encode above 1 means the encoder is not the bottleneck"
node --max-old-space-size=4096 - "$out" <<'JS'
const fs = require('node:fs');
const path = require('node:path');
const dir = process.argv[2];
console.log(`${'size'.padEnd(6)} ${'parse MB/s'.padStart(12)} ${'parse/encode'.padStart(14)}`);
for (const mb of [1, 10, 25]) {
  const text = fs.readFileSync(path.join(dir, `answer-${mb}mb.json`), 'latin1');
  let best = Infinity;
  for (let i = 0; i < (mb >= 10 ? 3 : 10); i++) {
    const start = process.hrtime.bigint();
    const array = JSON.parse(text);
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    if (array.length !== mb << 20) throw new Error('wrong length');
    best = Math.min(best, seconds);
  }
  const encode = Number(fs.readFileSync(path.join(dir, `encode-${mb}mb.txt`), 'utf8'));
  console.log(`${(mb + 'MB').padEnd(6)} ${(mb / best).toFixed(0).padStart(12)} ${(best / encode).toFixed(1).padStart(13)}x`);
}
JS
