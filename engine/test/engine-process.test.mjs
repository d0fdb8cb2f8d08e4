// The engine as its own process, the way the shell starts it: the data folder on a disk that is
// read-only or full, a log that must not grow without bound, and children that must not inherit
// the engine's secrets.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { spawnEngineProcess, startFake, startFakeProvider, sleep } from './helpers.mjs';
import { writeCompanion } from './fakes/companion.mjs';

// Read-only and full disks are made in a private mount namespace: as root, permission bits alone
// stop nothing.
const canMount = spawnSync('unshare', ['-m', 'sh', '-c', 'mount -t tmpfs -o size=64k tmpfs /mnt'], { stdio: 'ignore' }).status === 0;

const CATALOG = { familyMetadataList: [{ family: 'Chewy' }] };

async function fakeGoogle() {
  return startFake((req, res) => {
    res.writeHead(200, { 'content-type': 'application/json' });
    res.end(JSON.stringify(CATALOG));
  });
}

const disks = [
  ['a read-only data folder', (dir) => `mount -t tmpfs -o size=1m tmpfs ${dir} && mount -o remount,ro ${dir}`, 'data_folder_unwritable', 500],
  ['a full small disk', (dir) => `mount -t tmpfs -o size=64k tmpfs ${dir} && (dd if=/dev/zero of=${dir}/filler bs=4k 2>/dev/null; true)`, 'disk_full', 507],
  ['a data folder that cannot be made', null, 'data_folder_unwritable', 500],
];

for (const [name, mount, code, status] of disks) {
  test(`${name}: writes answer ${code} in words, fetched answers are still served`, { skip: mount && !canMount ? 'no private mount namespace here' : false }, async () => {
    const google = await fakeGoogle();
    const base = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-disk-'));
    let dataDir = base;
    let env = { TYPESTEAD_GOOGLE_FONTS_METADATA_URL: `${google.url}/metadata` };
    if (!mount) {
      // The data folder sits under a file, so neither it nor anything in it can be made.
      await fs.writeFile(path.join(base, 'blocker'), 'a file');
      env = { ...env, TYPESTEAD_DATA_DIR: path.join(base, 'blocker', 'data') };
    }
    const engine = await spawnEngineProcess({ dataDir, env, wrap: mount ? mount(dataDir) : null });
    try {
      for (const [p, body] of [['/api/telemetry/event', { kind: 'x' }], ['/api/crash-report', { kind: 'crash' }], ['/api/settings/model-key', { key: 'sk-or-v1-0123456789abcdef0123456789abcdef' }]]) {
        const r = await engine.call(p, body);
        const answer = await r.json();
        assert.equal(r.status, status, `${p}: ${JSON.stringify(answer)}`);
        assert.equal(answer.error, code, p);
        if (code === 'disk_full') assert.match(answer.message, /data folder is full/);
        else assert.match(answer.message, /cannot be written: \//);
      }
      const catalog = await engine.call('/api/google-fonts/catalog');
      assert.equal(catalog.status, 200, 'the upstream answered, so the answer is served');
      assert.deepEqual(await catalog.json(), CATALOG);
      if (mount) {
        // What the engine sees of its data folder: no temporary key file left behind.
        const seen = await fs.readdir(path.join(`/proc/${engine.child.pid}/root`, dataDir, 'secrets')).catch(() => []);
        assert.deepEqual(seen.filter((f) => f.endsWith('.tmp')), []);
      }
    } finally {
      await engine.stop();
      await google.close();
    }
  });
}

test('engine.log is capped and rotated, refusals are summed up, children get no secrets, nothing reaches the process-wide handler', async () => {
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-children-'));
  const envDump = path.join(dir, 'companion-env.txt');
  const keyringDump = path.join(dir, 'keyring-env.txt');
  const bin = path.join(dir, 'bin');
  await fs.mkdir(bin);
  await fs.writeFile(path.join(bin, 'secret-tool'), `#!/bin/sh\nenv > ${keyringDump}\nexit 1\n`, { mode: 0o755 });
  const companion = await writeCompanion({ respondScript: `cat > /dev/null; env > ${envDump}; printf '%s' '{"moves":[{"axis":"weight","direction":"up"}],"reason":"Heavier."}'` });
  const provider = await startFakeProvider();
  const engine = await spawnEngineProcess({
    env: { TYPESTEAD_LOG_MAX_BYTES: String(8 * 1024), TYPESTEAD_FM_BIN: companion, TYPESTEAD_KEYRING: 'auto', PATH: `${bin}:${process.env.PATH}`, TYPESTEAD_OPENROUTER_URL: provider.url },
  });
  try {
    // Children: the keyring tool at start-up, the companion for an answer asked without a token
    // callback (which once threw inside a stream listener).
    assert.equal((await (await engine.call('/api/models/status')).json()).local.state, 'ready');
    const design = await (await engine.call('/api/glyph-design', { intent: 'make the stems heavier and darker', letter: 'n', params: {}, history: [] })).json();
    assert.equal(design.via, 'apple/on-device');
    for (const dump of [envDump, keyringDump]) {
      const seen = await fs.readFile(dump, 'utf8');
      assert.ok(!seen.includes(engine.token), `${path.basename(dump)} carries the API token`);
      assert.doesNotMatch(seen, /^TYPESTEAD_/m, `${path.basename(dump)} carries engine settings`);
      assert.match(seen, /^PATH=/m);
    }

    // Refused requests: many, and not one of them gets a line of its own.
    await Promise.all(Array.from({ length: 200 }, () => fetch(`${engine.url}/api/models`).then((r) => r.arrayBuffer())));
    // Answered requests: enough lines to pass the cap several times.
    for (let i = 0; i < 40; i++) await Promise.all(Array.from({ length: 10 }, () => engine.call('/api/models').then((r) => r.arrayBuffer())));
    const log = engine.readLog();
    const rotated = await fs.readFile(`${engine.logFile}.1`, 'utf8');
    assert.ok(log.length <= 12 * 1024, `engine.log is ${log.length} bytes`);
    assert.ok(rotated.length > 0 && rotated.length <= 12 * 1024, `engine.log.1 is ${rotated.length} bytes`);
    assert.ok(!`${rotated}${log}`.includes('GET /api/models 401'), 'a refused request was logged one by one');
    assert.match(`${rotated}${log}`, /GET \/api\/models 200/);
  } finally {
    await engine.stop();
    await provider.close();
  }
});
