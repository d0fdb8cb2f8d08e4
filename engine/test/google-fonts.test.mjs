import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { startEngine, startFake, api, json } from './helpers.mjs';
import { cssFamilyParam, fontUrlFromCss } from '../fonts/google.mjs';

const CATALOG = { familyMetadataList: [{ family: 'Roboto Flex', axes: [{ tag: 'wght', min: 100, max: 1000, defaultValue: 400 }] }, { family: 'Chewy', fonts: { 400: {} } }], axisRegistry: [{ tag: 'wght', displayName: 'Weight' }] };
// Larger than the slices a big answer is written in, and different in each of them.
const TTF = Buffer.concat([Buffer.from([0, 1, 0, 0]), Buffer.from(Array.from({ length: 700000 }, (_, i) => i % 251))]);

async function fakeGoogle() {
  const fake = await startFake(async (req, res) => {
    if (fake.down) { res.writeHead(503); res.end(); return; }
    const url = new URL(req.url, 'http://x');
    if (url.pathname === '/metadata/fonts') {
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(`)]}'\n${JSON.stringify(CATALOG)}`);
    } else if (url.pathname === '/css2' && url.searchParams.get('family').startsWith('Nonesuch')) {
      res.writeHead(400, { 'content-type': 'text/html' });
      res.end('<p>Bad request</p>');
    } else if (url.pathname === '/css2') {
      fake.families.push(url.searchParams.get('family'));
      res.writeHead(200, { 'content-type': 'text/css' });
      res.end(`/* cyrillic */\n@font-face { font-family: 'X'; src: url(${fake.url}/files/cyrillic.ttf) format('truetype'); }\n/* latin */\n@font-face { font-family: 'X'; src: url(${fake.url}/files/latin.ttf) format('truetype'); }\n`);
    } else if (url.pathname === '/files/latin.ttf') {
      res.writeHead(200, { 'content-type': 'font/ttf' });
      res.end(TTF);
    } else { res.writeHead(404); res.end(); }
  });
  fake.families = [];
  fake.down = false;
  return fake;
}

test('the catalogue comes through without its ")]}\'" prefix and is served from disk while the upstream is down', async () => {
  const google = await fakeGoogle();
  const settings = { googleFontsMetadataUrl: `${google.url}/metadata/fonts`, googleFontsCssUrl: `${google.url}/css2`, googleFontsFileOrigins: [google.url] };
  const engine = await startEngine(settings);
  try {
    const first = await api(engine, '/api/google-fonts/catalog');
    assert.equal(first.status, 200);
    assert.deepEqual(JSON.parse(await first.text()), CATALOG);
    google.down = true;
    // A new engine over the same data folder has no memory of its own, only the disk cache.
    const later = await startEngine({ ...settings, dataDir: engine.dataDir });
    try {
      const cached = await api(later, '/api/google-fonts/catalog');
      assert.equal(cached.status, 200);
      assert.deepEqual(JSON.parse(await cached.text()), CATALOG);
    } finally { await later.close(); }
  } finally { await engine.close(); await google.close(); }
});

test('with neither the upstream nor a saved copy, the catalogue answers a clear error', async () => {
  const engine = await startEngine();
  try {
    const r = await json(engine, '/api/google-fonts/catalog');
    assert.equal(r.status, 502);
    assert.equal(r.body.error, 'catalog_unavailable');
    assert.match(r.body.message, /internet connection/);
  } finally { await engine.close(); }
});

test('an upstream answer that is not the catalogue is refused, and a saved copy is served instead when there is one', async () => {
  // Megabytes, so the catalogue reaches the engine in many pieces.
  const big = { ...CATALOG, familyMetadataList: Array.from({ length: 20000 }, (_, i) => ({ family: `Family ${i}`, fonts: { 400: {} } })) };
  let answer = `)]}'\n${JSON.stringify(big)}`;
  const google = await startFake((req, res) => { res.writeHead(200, { 'content-type': 'application/json' }); res.end(answer); });
  const engine = await startEngine({ googleFontsMetadataUrl: `${google.url}/metadata/fonts` });
  const fresh = await startEngine({ googleFontsMetadataUrl: `${google.url}/metadata/fonts` });
  try {
    const first = await api(engine, '/api/google-fonts/catalog');
    assert.equal(first.headers.get('x-typestead-source'), 'upstream');
    assert.deepEqual(JSON.parse(await first.text()), big);
    // The saved copy is a day old, so the next request asks upstream again.
    const cacheDir = path.join(engine.dataDir, 'cache', 'google-fonts');
    const meta = path.join(cacheDir, (await fs.readdir(cacheDir)).find((f) => f.endsWith('.json')));
    await fs.writeFile(meta, JSON.stringify({ ...JSON.parse(await fs.readFile(meta, 'utf8')), fetchedAt: 0 }));
    for (const wrong of ['<html>maintenance</html>', `)]}'\n{"families":[]}`, '']) {
      answer = wrong;
      const saved = await api(engine, '/api/google-fonts/catalog');
      assert.equal(saved.headers.get('x-typestead-source'), 'stale-cache', JSON.stringify(wrong));
      assert.deepEqual(JSON.parse(await saved.text()), big);
      const none = await json(fresh, '/api/google-fonts/catalog');
      assert.equal(none.status, 502, JSON.stringify(wrong));
      assert.equal(none.body.error, 'catalog_unavailable');
    }
  } finally { await engine.close(); await fresh.close(); await google.close(); }
});

test('a font file is fetched through the stylesheet, Latin subset first, and kept for offline use', async () => {
  const google = await fakeGoogle();
  const settings = { googleFontsMetadataUrl: `${google.url}/metadata/fonts`, googleFontsCssUrl: `${google.url}/css2`, googleFontsFileOrigins: [google.url] };
  const engine = await startEngine(settings);
  try {
    const r = await api(engine, `/api/google-fonts/blob?family=${encodeURIComponent('Roboto Flex')}&variant=${encodeURIComponent('variable:opsz,wght@8..144,100..1000')}`);
    assert.equal(r.status, 200);
    assert.equal(r.headers.get('content-type'), 'font/ttf');
    assert.deepEqual(Buffer.from(await r.arrayBuffer()), TTF);
    assert.equal(google.families.at(-1), 'Roboto Flex:opsz,wght@8..144,100..1000');
    google.down = true;
    const again = await api(engine, `/api/google-fonts/blob?family=${encodeURIComponent('Roboto Flex')}&variant=${encodeURIComponent('variable:opsz,wght@8..144,100..1000')}`);
    assert.equal(again.status, 200);
    const missing = await json(engine, '/api/google-fonts/blob?family=Chewy&variant=regular');
    assert.equal(missing.status, 502);
    assert.equal(missing.body.error, 'font_unavailable');
    google.down = false;
    const unknown = await json(engine, '/api/google-fonts/blob?family=Nonesuch&variant=regular');
    assert.equal(unknown.status, 404);
    assert.match(unknown.body.message, /has no Nonesuch/);
    const bad = await json(engine, '/api/google-fonts/blob?family=Chewy&variant=../../etc');
    assert.equal(bad.status, 400);
  } finally { await engine.close(); await google.close(); }
});

test('variants map onto the css2 axis syntax', () => {
  for (const [variant, param] of [
    ['regular', 'Chewy:ital,wght@0,400'], ['italic', 'Chewy:ital,wght@1,400'], ['700', 'Chewy:ital,wght@0,700'],
    ['300italic', 'Chewy:ital,wght@1,300'], ['variable:wght@100..900', 'Chewy:wght@100..900'],
  ]) assert.equal(cssFamilyParam('Chewy', variant), param);
  assert.throws(() => cssFamilyParam('Chewy', 'heavy'));
  assert.throws(() => cssFamilyParam('Chewy/../x', 'regular'));
  assert.equal(fontUrlFromCss("@font-face { src: url('https://a/b.ttf') format('truetype'); }"), 'https://a/b.ttf');
  assert.equal(fontUrlFromCss('no faces here'), null);
});
