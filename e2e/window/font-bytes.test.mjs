// Font bytes in the real window: faces picked from the library register from their address (the
// font loader reads it; the page never fetches the bytes itself), which serves binary bodies equal
// to what `load_font_bytes` answers (a whole file, or a face cut out of a collection); files that
// are not fonts are refused with the command's words, and a token not this run's is refused.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { launchShell, probePath, processesWithEnv, repoRoot } from './shell.mjs';

const invokePath = join(repoRoot, 'build', 'typestead-invoke');
const fixtures = join(repoRoot, 'web', 'dist', 'fixtures');

// A collection whose second face carries 16 MB of table data under a family of its own, so the
// biggest face the test picks does not depend on what the machine has installed.
function writeBulkyCollection(path) {
  const script = `
import os, sys
from fontTools.ttLib import TTCollection, TTFont, newTable
small, big = TTFont(sys.argv[1]), TTFont(sys.argv[2])
for record in big["name"].names:
    if record.nameID in (1, 16): record.string = "Bulky Fixture"
    if record.nameID in (4,): record.string = "Bulky Fixture Italic"
    if record.nameID == 6: record.string = "BulkyFixture-Italic"
pad = newTable("zpad")
pad.data = os.urandom(16 << 20)
big["zpad"] = pad
collection = TTCollection()
collection.fonts = [small, big]
collection.save(sys.argv[3])
`;
  execFileSync('/usr/bin/python3', ['-c', script, join(fixtures, 'Chewy-Regular.ttf'), join(fixtures, 'InstrumentSerif-Italic.ttf'), path]);
}

// The largest collection among the system's font folders, if the machine has one.
function largestSystemCollection() {
  const found = spawnSync('find', ['/usr/share/fonts', '/usr/local/share/fonts', '-type', 'f', '(', '-iname', '*.ttc', '-o', '-iname', '*.otc', ')'], {
    encoding: 'utf8',
  }).stdout;
  const files = (found ?? '').split('\n').filter(Boolean);
  files.sort((a, b) => statSync(b).size - statSync(a).size);
  return files[0];
}

function familyAndStyle(id) {
  const records = JSON.parse(execFileSync(invokePath, ['scan_fonts'], { maxBuffer: 1 << 30, encoding: 'utf8' }));
  const record = records.find((r) => r.id === id);
  return record && { id, family: record.family, style: record.style };
}

function commandBytesHash(id) {
  const out = execFileSync(invokePath, ['load_font_bytes', JSON.stringify({ id })], { maxBuffer: 1 << 30, encoding: 'utf8' });
  const bytes = Buffer.from(JSON.parse(out));
  return { size: bytes.length, sha256: createHash('sha256').update(bytes).digest('hex') };
}

test('picked faces register from their address, which serves the command bytes; non-fonts and other tokens are refused', async (t) => {
  const home = mkdtempSync(join(tmpdir(), 'typestead-font-bytes-home-'));
  const fonts = join(home, '.local', 'share', 'fonts');
  mkdirSync(fonts, { recursive: true });
  copyFileSync(join(fixtures, 'InstrumentSerif-Italic.ttf'), join(fonts, 'InstrumentSerif-Italic.ttf'));
  writeBulkyCollection(join(fonts, 'Bulky.ttc'));

  const cases = [
    { id: join(fonts, 'InstrumentSerif-Italic.ttf') + '#0', family: 'Instrument Serif', style: 'Italic' },
    { id: join(fonts, 'Bulky.ttc') + '#1', family: 'Bulky Fixture', style: 'Italic' },
  ];
  const system = largestSystemCollection();
  if (system) {
    const face = familyAndStyle(`${system}#0`);
    if (face) cases.push(face);
  }
  const probe = join(home, 'font-bytes-probe.js');
  writeFileSync(probe, readFileSync(probePath('font-bytes.js'), 'utf8').replace('__CASES__', JSON.stringify(cases)));

  const shell = await launchShell({ probe, env: { HOME: home, TYPESTEAD_INSTALL_DIR: fonts } });
  t.after(async () => {
    await shell.dispose();
    for (const pid of processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`)) process.kill(pid, 'SIGKILL');
    rmSync(home, { recursive: true, force: true });
  });

  const [refusals] = await shell.waitFor((m) => m.kind === 'refusals' || m.kind === 'error', 240000);
  assert.notEqual(refusals.kind, 'error', refusals.message);
  const picked = (await shell.reports()).filter((m) => m.kind === 'picked');
  assert.deepEqual(picked.map((p) => p.id), cases.map((c) => c.id));
  for (const pick of picked) {
    assert.equal(pick.error, undefined, pick.error);
    assert.equal(pick.registered, true, `${pick.id} registered`);
    assert.equal(pick.fetchedByPage, false, `${pick.id} was read by the font loader, never into a buffer of the page's`);
    assert.equal(pick.received.status, 200);
    assert.match(pick.received.type, /^font\/(ttf|otf)$/);
    assert.deepEqual({ size: pick.received.size, sha256: pick.received.sha256 }, commandBytesHash(pick.id), pick.id);
  }
  const bulky = picked.find((p) => p.id.endsWith('Bulky.ttc#1'));
  assert.ok(bulky.received.size > 16 << 20, 'the cut-out face carries its 16 MB table');

  assert.deepEqual(refusals.passwd, { status: 404, text: 'not a font file: /etc/passwd' });
  assert.deepEqual(refusals.folder, { status: 404, text: 'not a font file: /usr' });
  const refused = { status: 403, text: "refused: fonts are served only to the app's own page" };
  assert.deepEqual(refusals.unmarked, refused);
  assert.deepEqual(refusals.otherToken, refused);
  assert.deepEqual(refusals.passwdByAddress, { status: 404, text: 'not a font file: /etc/passwd' });
  assert.deepEqual(refusals.unmarkedScan, refused);
  assert.deepEqual(refusals.command, { ok: false, error: 'not a font file: /etc/passwd' });
  await shell.quit();
});
