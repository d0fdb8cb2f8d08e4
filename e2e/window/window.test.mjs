// The real window under Xvfb: the bundled shell with a throwaway HOME, the embedded UI on screen,
// the page talking to native code and to the engine through the real bridge.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { readFile, readdir, readlink, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { appPath, cleanEnv, launchShell, listFiles, repoRoot } from './shell.mjs';

const shots = join(repoRoot, 'build', 'e2e');
mkdirSync(shots, { recursive: true });

// Every launch registers the app on the session bus; a shell left running would turn the next
// test's launch into a second instance, so each test ends its own.
async function launch(t, options) {
  const shell = await launchShell(options);
  t.after(() => shell.dispose());
  return shell;
}

// The average colour of the screen and how many colours it holds.
function screenshot(file) {
  execFileSync('import', ['-window', 'root', file]);
  const [r, g, b, colours] = execFileSync('convert', [file, '-crop', '1280x800+0+0', '+repage', '-format',
    '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %k', 'info:']).toString().trim().split(' ').map(Number);
  return { r, g, b, colours };
}

test('the window shows the embedded UI and the page reaches native code and the engine', async (t) => {
  const shell = await launch(t, { probe: 'main-window.js' });
  await shell.waitFor((m) => m.kind === 'rendered');

  const windows = execFileSync('xwininfo', ['-root', '-tree']).toString();
  assert.match(windows, /"Typestead Student": \("typestead-student" "typestead-student"\)\s+1280x800/);
  // A loaded machine may draw the first frame late; look again before concluding nothing is drawn.
  let shot = screenshot(join(shots, 'window.png'));
  for (let tries = 0; tries < 10 && shot.colours <= 50; tries++) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    shot = screenshot(join(shots, 'window.png'));
  }
  // The page's paper (#f8f4ec) fills the window and type is drawn on it.
  assert.ok(Math.abs(shot.r - 0xf8 / 255) < 0.04 && Math.abs(shot.g - 0xf4 / 255) < 0.04 && Math.abs(shot.b - 0xec / 255) < 0.05,
    `screen colour ${JSON.stringify(shot)} is not the UI's paper`);
  assert.ok(shot.colours > 50, `only ${shot.colours} colours on screen: nothing is drawn`);

  const [results] = await shell.waitFor((m) => m.kind === 'results');

  assert.equal(results.frozen, true);
  assert.equal(results.replaceable, false);
  assert.equal(results.handlerVisibleToPage, false, 'the page must not reach the message handler directly');

  assert.equal(results.status.ok, true, JSON.stringify(results.status));
  assert.equal(results.status.value.error, null);
  assert.ok(results.status.value.port > 0);
  assert.equal(results.tokenLength, 64);
  assert.equal(results.health, 200);
  assert.deepEqual(results.scan, { ok: true, value: 'array' });
  assert.equal(results.update.ok, false);
  assert.match(results.update.error, /update/i);

  assert.deepEqual(results.unknown, { ok: false, error: 'unknown command "no_such_command"' });
  assert.deepEqual(results.wrongCase, { ok: false, error: 'unknown command "Engine_Status"' });
  assert.equal(results.argsArray.error, 'the arguments of engine_status must be a JSON object, not array');
  assert.equal(results.argsString.error, 'the arguments of engine_status must be a JSON object, not string');
  assert.equal(results.noName.error, 'a command name is required');
  assert.match(results.cyclic.error, /^the arguments cannot be sent to the shell/);
  assert.equal(results.wrongType.ok, false);
  assert.match(results.wrongType.error,
    /^command install_font_bytes got an invalid argument "bytes": expected an array of byte values 0-255, found /);
  assert.deepEqual(results.malformed, { ok: false, error: 'the request is not valid JSON' });
  assert.deepEqual(results.unknownKind, { ok: false, error: 'unknown kind of call: eval' });
  assert.deepEqual(results.missingArg, { ok: false, error: 'command open_external is missing its argument "url"' });

  for (const frame of results.frames) {
    if (!frame.shell) continue;  // a frame the page cannot reach, or without the bridge, cannot call at all
    assert.equal(frame.token.ok, false, `${frame.label} received the token`);
    assert.match(frame.token.error, /^refused: /, frame.label);
    assert.match(frame.install.error, /^refused: /, frame.label);
  }
  assert.ok(results.frames.some((frame) => frame.shell), 'no frame tried the bridge');
  // Only the main frame's install may have written a file.
  assert.equal(results.installMain.ok, true, JSON.stringify(results.installMain));
  assert.deepEqual(await listFiles(join(shell.home, '.local', 'share', 'fonts')), ['main-frame.ttf']);

  const policy = results.assets[0].policy;
  assert.match(policy, /^script-src 'self' 'wasm-unsafe-eval'( 'sha256-[A-Za-z0-9+/]{43}='){2}; object-src 'none'; base-uri 'self'; form-action 'none'; frame-ancestors 'none'$/);
  for (const asset of results.assets) {
    const expected = asset.path.endsWith('localhost/') || asset.path.endsWith('/index.html') ? 200 : 404;
    assert.equal(asset.status, expected, asset.path);
    assert.equal(asset.policy, policy, `${asset.path} lacks the policy`);
  }
  assert.equal(results.inlineScriptRan, false, 'the content security policy is not applied');
  assert.equal(results.newWindow, true);

  const [after] = await shell.waitFor((m) => m.kind === 'after-navigation');
  assert.equal(after.url, results.pageUrl);

  const engines = shell.enginePids();
  assert.equal(engines.length, 1, 'one engine runs while the window is open');
  const { code } = await shell.quit('SIGTERM');
  assert.equal(code, 0);
  assert.deepEqual(shell.enginePids(), [], 'SIGTERM left the engine running');
  assert.doesNotMatch(shell.output(), /[0-9a-f]{64}/, 'the token appeared in the output');
});

test('started with its standard streams closed, the shell runs; SIGINT quits it in order', async (t) => {
  const shell = await launch(t, { probe: 'deep-links.js', closedStreams: true });
  await shell.waitFor((m) => m.kind === 'current');
  const fds = (await readdir(`/proc/${shell.child.pid}/fd`)).map(Number);
  for (const fd of [0, 1, 2]) {
    assert.ok(fds.includes(fd), `descriptor ${fd} is not open`);
    assert.equal(await readlink(`/proc/${shell.child.pid}/fd/${fd}`), '/dev/null', `descriptor ${fd}`);
  }
  // The main thread is named "main" and SIGPIPE (signal 13) is ignored for the whole process.
  assert.equal((await readFile(`/proc/${shell.child.pid}/comm`, 'utf8')).trim(), 'main');
  const ignored = BigInt(`0x${(await readFile(`/proc/${shell.child.pid}/status`, 'utf8')).match(/^SigIgn:\s*([0-9a-f]+)$/m)[1]}`);
  assert.equal((ignored >> 12n) & 1n, 1n, 'SIGPIPE is not ignored');
  assert.equal(shell.enginePids().length, 1);
  const { code } = await shell.quit('SIGINT');
  assert.equal(code, 0);
  assert.deepEqual(shell.enginePids(), []);
});

test('when the display goes away at logout, the engine goes with the shell', async (t) => {
  // A display of the test's own, so it can be ended while the shell runs.
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x900x24'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  t.after(() => { if (server.exitCode === null) server.kill('SIGKILL'); });
  const display = await new Promise((resolve, reject) => {
    server.stdio[3].once('data', (chunk) => resolve(`:${chunk.toString().trim()}`));
    server.once('exit', () => reject(new Error('Xvfb did not start')));
  });
  const shell = await launch(t, { probe: 'deep-links.js', env: { DISPLAY: display } });
  await shell.waitFor((m) => m.kind === 'current');
  assert.equal(shell.enginePids().length, 1);
  server.kill('SIGTERM');
  const { code } = await shell.exited;
  assert.notEqual(code, 0, 'the shell cannot go on without its display');
  assert.deepEqual(shell.enginePids(), [], 'the engine outlived the shell');
});

test('quitting while fonts change under a watched folder ends cleanly', async (t) => {
  const shell = await launch(t, { probe: 'watch.js' });
  await shell.waitFor((m) => m.kind === 'watching');
  const fonts = join(shell.home, '.local', 'share', 'fonts');
  // Files keep changing under the watched folder until the shell has gone.
  let churning = true;
  const churn = (async () => {
    for (let i = 0; churning; i++) {
      const file = join(fonts, `Face${i % 20}.ttf`);
      await (i % 2 ? writeFile(file, 'x') : rm(file, { force: true })).catch(() => {});
    }
  })();
  t.after(async () => { churning = false; await churn; });
  await shell.waitFor((m) => m.kind === 'changed');
  const ended = await shell.quit('SIGTERM');
  churning = false;
  await churn;
  assert.deepEqual(ended, { code: 0, signal: null }, shell.output());
  assert.doesNotMatch(shell.output(), /CRITICAL|assertion|Segmentation/, shell.output());
  assert.deepEqual(shell.enginePids(), []);
});

test('a link opened while the app is closed starts it; one opened while it runs reaches the page', async (t) => {
  const first = 'typestead-student://font/Inter%20Tight';
  const second = 'typestead-student://learn/kerning';
  const shell = await launch(t, { probe: 'deep-links.js', args: [first] });
  const [current] = await shell.waitFor((m) => m.kind === 'current');
  assert.deepEqual(current.urls, [first]);

  // A second launch hands its link to the running instance and ends.
  const again = spawnSync(appPath, [second], { env: cleanEnv({ HOME: shell.home }), timeout: 30000 });
  assert.equal(again.status, 0, again.stderr.toString());
  const [opened] = await shell.waitFor((m) => m.kind === 'opened');
  assert.deepEqual(opened.urls, [second]);
  assert.equal(shell.child.exitCode, null, 'the running instance must stay');
  await shell.quit();
});

test('restart re-executes the program with a fresh engine and leaves no engine behind', async (t) => {
  const shell = await launch(t, { probe: 'restart.js', args: ['typestead-student://gallery'] });
  const [before] = await shell.waitFor((m) => m.kind === 'loaded' && m.links.length === 1);
  const firstEngines = shell.enginePids();
  const [afterRestart] = await shell.waitFor((m) => m.kind === 'loaded' && m.links.length === 0);
  assert.ok(afterRestart.port > 0 && before.port > 0);
  const engines = shell.enginePids();
  assert.equal(engines.length, 1);
  assert.ok(!firstEngines.includes(engines[0]), 'the first engine survived the restart');
  assert.equal(shell.child.exitCode, null, 'the restarted program is the same process');
  await shell.quit();
  assert.deepEqual(shell.enginePids(), []);
});

test('the colour lab says where the swatches were saved only once the shell has saved them', async (t) => {
  // A downloads folder configured the XDG way, already holding a file of the same name.
  const shell = await launch(t, {
    probe: 'color-ase.js',
    prepare: async (home) => {
      mkdirSync(join(home, '.config'), { recursive: true });
      mkdirSync(join(home, 'Downloads'), { recursive: true });
      await writeFile(join(home, '.config', 'user-dirs.dirs'), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
      await writeFile(join(home, 'Downloads', 'Typestead swatches.ase'), 'the student\'s own swatches');
    },
  });
  const [outcome] = await shell.waitFor((m) => m.kind === 'status' || m.kind === 'error');
  assert.equal(outcome.text, 'Saved to Downloads: Typestead swatches (1).ase', JSON.stringify(outcome));
  const saved = await readFile(join(shell.home, 'Downloads', 'Typestead swatches (1).ase'));
  assert.equal(saved.subarray(0, 4).toString('latin1'), 'ASEF');
  assert.equal(await readFile(join(shell.home, 'Downloads', 'Typestead swatches.ase'), 'utf8'), 'the student\'s own swatches');
  await shell.quit();
});

test('a page replaced by an inline document is brought back to the app', async (t) => {
  const shell = await launch(t, { probe: 'leave-app.js' });
  const [left] = await shell.waitFor((m) => m.kind === 'leaving');
  const [back] = await shell.waitFor((m) => m.kind === 'back');
  assert.equal(back.url, left.url);
  assert.equal(back.shell, 'object');
  await shell.quit();
});

test('a file the page saves never replaces one that is already there', async (t) => {
  // Without a configured downloads folder, files land in the home folder.
  const shell = await launch(t, {
    probe: 'download.js',
    prepare: (home) => writeFile(join(home, 'kit.zip'), 'the student\'s own kit'),
  });
  await shell.waitFor((m) => m.kind === 'clicked');
  const saved = join(shell.home, 'kit (1).zip');
  for (let waited = 0; waited < 10000 && !(await readFile(saved, 'utf8').catch(() => '')); waited += 100) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(await readFile(saved, 'utf8'), 'the new kit');
  assert.equal(await readFile(join(shell.home, 'kit.zip'), 'utf8'), 'the student\'s own kit');
  assert.equal(shell.child.exitCode, null);
  await shell.quit();
});

test('without a display the shell says so in one line and fails', () => {
  const env = cleanEnv();
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(appPath, [], { env, timeout: 30000 });
  assert.notEqual(run.status, 0);
  const lines = run.stderr.toString().trim().split('\n');
  assert.equal(lines.length, 1, run.stderr.toString());
  assert.match(lines[0], /display/);

  const make = spawnSync(join(repoRoot, 'scripts', 'run.sh'), [], { env, timeout: 30000 });
  assert.notEqual(make.status, 0);
  assert.equal(make.stderr.toString().trim().split('\n').length, 1);
  assert.match(make.stderr.toString(), /no display/);
});
