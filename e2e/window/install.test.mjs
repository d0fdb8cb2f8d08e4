// `make install` for the user, then a "typestead-student:" link opened through the desktop's own
// handler lookup starts the installed app, and the page receives the link.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { cleanEnv, probePath, processesWithEnv, repoRoot } from './shell.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the installed app is the handler of typestead-student links and starts for one', async (t) => {
  const home = await mkdtemp(join(tmpdir(), 'typestead-install-'));
  const report = join(home, 'page-report.jsonl');
  t.after(async () => {
    for (const pid of processesWithEnv(`TYPESTEAD_TEST_HOOK_REPORT=${report}`)) process.kill(pid, 'SIGKILL');
    for (const pid of processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`)) process.kill(pid, 'SIGKILL');
    await rm(home, { recursive: true, force: true });
  });
  const env = cleanEnv({ HOME: home });
  execFileSync(join(repoRoot, 'scripts', 'install.sh'), { env, stdio: 'pipe' });

  const appDir = join(home, '.local', 'lib', 'typestead-student');
  const entry = await readFile(join(home, '.local', 'share', 'applications', 'app.typestead.student.desktop'), 'utf8');
  assert.match(entry, /^MimeType=x-scheme-handler\/typestead-student;$/m);
  assert.match(entry, /^Name=Typestead Student$/m);
  assert.ok(entry.includes(`Exec="${appDir}/typestead-student" %u`), entry);
  assert.ok((await stat(join(appDir, 'node'))).isFile(), 'the runtime is copied, not linked');
  assert.ok((await stat(join(appDir, 'resources', 'server', 'server.mjs'))).isFile());
  assert.ok((await stat(join(home, '.local', 'share', 'icons', 'hicolor', '128x128', 'apps', 'app.typestead.student.png'))).isFile());
  const handler = execFileSync('xdg-mime', ['query', 'default', 'x-scheme-handler/typestead-student'], { env }).toString().trim();
  assert.equal(handler, 'app.typestead.student.desktop');

  // gio resolves the link to the desktop entry and launches it, as a browser would.
  const link = 'typestead-student://recipe/r-42';
  // The launched app inherits gio's standard streams; they must not be ours, or waiting for gio
  // would wait for the app.
  const opened = spawnSync('gio', ['open', link], {
    env: { ...env, TYPESTEAD_TEST_HOOK_SCRIPT: probePath('deep-links.js'), TYPESTEAD_TEST_HOOK_REPORT: report },
    stdio: 'ignore',
    timeout: 30000,
  });
  assert.equal(opened.status, 0);
  let current;
  for (let waited = 0; waited < 60000 && !current; waited += 200) {
    const lines = (await readFile(report, 'utf8').catch(() => '')).split('\n').filter(Boolean).map((l) => JSON.parse(l));
    current = lines.find((m) => m.kind === 'current');
    if (!current) await sleep(200);
  }
  assert.ok(current, 'the installed app never showed its page');
  assert.deepEqual(current.urls, [link]);

  const [app] = processesWithEnv(`TYPESTEAD_TEST_HOOK_REPORT=${report}`).filter((pid) => {
    try { return execFileSync('readlink', [`/proc/${pid}/exe`]).toString().trim() === join(appDir, 'typestead-student'); } catch { return false; }
  });
  assert.ok(app, 'the running app is the installed one');
  process.kill(app, 'SIGTERM');
  for (let waited = 0; waited < 15000 && processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`).length > 0; waited += 200) await sleep(200);
  assert.deepEqual(processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`), [], 'the engine outlived the app');
});
