// `make install` for the user, then a "typestead-student:" link opened through the desktop's own
// handler lookup starts the installed app with that link. That the page receives links is shown by
// the window tests; the installed app has no hook to look into its page.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { cleanEnv, probePath, processesWithEnv, repoRoot } from './shell.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the installed app is the handler of typestead-student links, starts for one and has no test hook', async (t) => {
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

  // What users install has no test hook: none of its names is in the program, and setting its
  // variables changes nothing.
  const program = await readFile(join(appDir, 'typestead-student'), 'latin1');
  for (const name of ['TYPESTEAD_TEST_HOOK', 'typesteadTestReport']) assert.ok(!program.includes(name), `${name} is in the installed program`);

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
  const installedApp = () => processesWithEnv(`TYPESTEAD_TEST_HOOK_REPORT=${report}`).filter((pid) => {
    try { return execFileSync('readlink', [`/proc/${pid}/exe`]).toString().trim() === join(appDir, 'typestead-student'); } catch { return false; }
  });
  // The app is up once its window exists and it has started its engine.
  for (let waited = 0; waited < 60000 && !(installedApp().length && processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`).length); waited += 200) await sleep(200);
  const [app] = installedApp();
  assert.ok(app, 'the installed app did not start for the link');
  const commandLine = (await readFile(`/proc/${app}/cmdline`, 'latin1')).split('\0');
  assert.ok(commandLine.includes(link), `the app was started without the link: ${commandLine.join(' ')}`);
  for (let waited = 0; waited < 30000 && !/"Typestead Student"/.test(execFileSync('xwininfo', ['-root', '-tree']).toString()); waited += 200) await sleep(200);
  await sleep(3000);  // a page hook, were there one, reports as soon as the page has loaded
  assert.equal(await readFile(report, 'utf8').catch(() => null), null, 'the installed app ran the hook script');

  process.kill(app, 'SIGTERM');
  for (let waited = 0; waited < 15000 && processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`).length > 0; waited += 200) await sleep(200);
  assert.deepEqual(processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`), [], 'the engine outlived the app');
});
