// The signed self-update in the real window. Version A is installed in a throwaway HOME; a loopback
// https server (its own certificate authority) offers version B, a tar of the same bundle whose
// manifest names the next version, signed with a test key by Debian's minisign. The test program
// takes the feed, key and authority from its environment.
import { execFileSync } from 'node:child_process';
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { cp, mkdir, mkdtemp, readFile, readdir, readlink, rm, writeFile } from 'node:fs/promises';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { appPath, launchShell } from './shell.mjs';

const FEED_PATH = '/storage/v1/object/public/student-releases/latest.json';
const TARGET = 'linux-x86_64';

function run(program, args, options = {}) {
  return execFileSync(program, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options }).toString();
}

// A certificate authority and a certificate for 127.0.0.1 it signed.
function certificates(folder) {
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run('openssl', ['req', '-x509', ...ec, '-keyout', join(folder, 'ca.key'), '-out', join(folder, 'ca.pem'), '-days', '2', '-subj', '/CN=update-test-ca']);
  run('openssl', ['req', ...ec, '-keyout', join(folder, 'server.key'), '-out', join(folder, 'server.csr'), '-subj', '/CN=127.0.0.1']);
  return writeFile(join(folder, 'san.ext'), 'subjectAltName=IP:127.0.0.1\n').then(() => {
    run('openssl', ['x509', '-req', '-in', join(folder, 'server.csr'), '-CA', join(folder, 'ca.pem'), '-CAkey', join(folder, 'ca.key'),
      '-CAcreateserial', '-days', '2', '-out', join(folder, 'server.pem'), '-extfile', join(folder, 'san.ext')]);
    return { ca: join(folder, 'ca.pem'), cert: readFileSync(join(folder, 'server.pem')), key: readFileSync(join(folder, 'server.key')) };
  });
}

// Installs version `version` of the test bundle at `folder`, the way the install script does
// (the runtime copied rather than linked).
async function installBundle(folder, version) {
  await mkdir(dirname(folder), { recursive: true });
  await cp(dirname(appPath), folder, { recursive: true, dereference: true });
  await writeFile(join(folder, 'manifest.json'), JSON.stringify({ version }));
}

// Serves the feed and the archive; `feed` may be replaced between tests.
async function releaseServer(tls) {
  const routes = new Map();
  const server = https.createServer({ cert: tls.cert, key: tls.key }, (request, response) => {
    const route = routes.get(request.url);
    if (!route) {
      response.writeHead(404).end();
      return;
    }
    if (route.file) {
      response.writeHead(200, { 'content-type': 'application/x-tar', 'content-length': statSync(route.file).size });
      const stream = createReadStream(route.file, { highWaterMark: 256 * 1024 });
      if (!route.slow) {
        stream.pipe(response);
        return;
      }
      // A slow line: one piece every 100 ms.
      stream.on('data', (piece) => {
        stream.pause();
        response.write(piece);
        setTimeout(() => stream.resume(), 100);
      });
      stream.on('end', () => response.end());
      response.on('close', () => stream.destroy());
    } else {
      response.writeHead(200, { 'content-type': 'application/json' }).end(route.body);
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `https://127.0.0.1:${server.address().port}`;
  return { routes, base, close: () => new Promise((resolve) => server.close(resolve)) };
}

// Release B signed and served, and version A installed in a throwaway HOME and launched from
// there. `damage(archive)` may change the archive after it was signed; `version` is the release's
// (signed and offered alike); `signer` a key of the test's own the build does not trust.
async function installAndOfferUpdate(t, { damage = async () => {}, slow = false, version = '0.4.11', signer = null, probe = 'update.js', extraEnv = {} } = {}) {
  const work = await mkdtemp(join(tmpdir(), 'typestead-update-'));
  t.after(() => rm(work, { recursive: true, force: true }));
  const tls = await certificates(work);
  run('minisign', ['-G', '-W', '-p', join(work, 'release.pub'), '-s', join(work, 'release.key')]);
  const publicKey = readFileSync(join(work, 'release.pub')).toString('base64');
  let signingKey = join(work, 'release.key');
  if (signer) {
    run('minisign', ['-G', '-W', '-p', join(work, `${signer}.pub`), '-s', join(work, `${signer}.key`)]);
    signingKey = join(work, `${signer}.key`);
  }

  // Release B: the same bundle, its manifest naming the release's version, as a tar of the folder's contents.
  const releaseFolder = join(work, 'release');
  await installBundle(releaseFolder, version);
  const archive = join(work, `typestead-student-${version}.tar`);
  run('tar', ['-C', releaseFolder, '-cf', archive, '.']);
  run('minisign', ['-S', '-s', signingKey, '-m', archive, '-x', `${archive}.minisig`,
    '-t', `typestead-student ${version} ${TARGET}`]);
  await rm(releaseFolder, { recursive: true });
  await damage(archive);

  const server = await releaseServer(tls);
  t.after(() => server.close());
  server.routes.set(`/releases/${version}.tar`, { file: archive, slow });
  server.routes.set(FEED_PATH, {
    body: JSON.stringify({
      version, date: '2026-12-01T10:00:00Z', notes: 'Steadier previews.',
      platforms: { [TARGET]: { url: `${server.base}/releases/${version}.tar`, size: statSync(archive).size,
        signature: readFileSync(`${archive}.minisig`, 'utf8') } },
    }),
  });

  const home = await mkdtemp(join(tmpdir(), 'typestead-window-'));
  const bundle = join(home, '.local', 'lib', 'typestead-student');
  await installBundle(bundle, '0.4.10');
  const env = {
    TYPESTEAD_TEST_UPDATE_FEED_URL: `${server.base}${FEED_PATH}`,
    TYPESTEAD_TEST_UPDATE_PUBLIC_KEY: publicKey,
    TYPESTEAD_TEST_UPDATE_CA_FILE: tls.ca,
    ...extraEnv,
  };
  const shell = await launchShell({ probe, home, program: join(bundle, 'typestead-student'), env });
  shell.env = env;
  t.after(() => shell.dispose());
  return { shell, bundle, home, program: join(bundle, 'typestead-student'), env: shell.env };
}

const bannerTexts = async (shell) => (await shell.reports()).filter((m) => m.kind === 'banner').map((m) => m.text);

test('the banner installs a signed newer release and the app restarts as it', async (t) => {
  const { shell, bundle } = await installAndOfferUpdate(t);
  await shell.waitFor((m) => m.kind === 'before');
  const [pressing] = await shell.waitFor((m) => m.kind === 'pressing', 60000);
  const [after] = await shell.waitFor((m) => m.kind === 'after', 120000);
  const texts = await bannerTexts(shell);

  assert.equal(texts[0], 'A new version of Typestead Student is ready (0.4.11). Updating takes about a minute and keeps your work.');
  const percentages = texts.map((text) => /^Downloading the update… (\d+)%$/.exec(text)?.[1]).filter(Boolean).map(Number);
  assert.ok(percentages.length >= 2, `the banner showed ${JSON.stringify(texts)}`);
  assert.deepEqual([...percentages].sort((a, b) => a - b), percentages, 'the percentages only rise');
  assert.equal(percentages.at(-1), 100);
  // The restart may close the window before the banner's last sentence reaches the probe.
  assert.deepEqual(texts.slice(1).filter((text) =>
    !text.startsWith('Downloading the update…') && text !== 'Update installed. Typestead Student is restarting.'), []);

  // The restarted program is the new bundle's: same process, its file in the bundle folder, and
  // its check finds nothing newer than the 0.4.11 it now is.
  assert.equal(after.kept, pressing.value, 'the last local-storage write survived the restart');
  assert.equal(after.found, null, JSON.stringify(after));
  assert.equal(shell.child.exitCode, null);
  assert.equal(await readlink(`/proc/${shell.child.pid}/exe`), join(bundle, 'typestead-student'));
  assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.11' });
  // One engine, and once the new page has shown, nothing but the bundle beside it.
  assert.equal(shell.enginePids().length, 1);
  let beside = await readdir(dirname(bundle));
  for (let waited = 0; waited < 10000 && beside.length > 1; waited += 200) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    beside = await readdir(dirname(bundle));
  }
  assert.deepEqual(beside, ['typestead-student']);
  await shell.quit();
});

test('a release changed after signing is refused and the installed bundle stays as it was', async (t) => {
  const { shell, bundle } = await installAndOfferUpdate(t, {
    damage: async (archive) => {
      const bytes = await readFile(archive);
      bytes[Math.floor(bytes.length / 2)] ^= 0x01;
      await writeFile(archive, bytes);
    },
  });
  const program = await readFile(join(bundle, 'typestead-student'));
  await shell.waitFor((m) => m.kind === 'pressing', 60000);
  await shell.waitFor((m) => m.kind === 'banner' && m.text.startsWith('The update did not install'), 120000);
  const texts = await bannerTexts(shell);
  assert.equal(texts.at(-1), "The update did not install: the download did not carry Typestead's signature, so it was not installed. " +
    'You can download the newest version and run its install script.');
  assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.10' });
  assert.ok(program.equals(await readFile(join(bundle, 'typestead-student'))));
  assert.deepEqual(await readdir(dirname(bundle)), ['typestead-student']);
  assert.equal(shell.child.exitCode, null);
  await shell.quit();
});

test('an install killed mid-download leaves version A whole, and its next start clears the work folder', async (t) => {
  const { shell, bundle, home, program, env } = await installAndOfferUpdate(t, { slow: true });
  const before = await readFile(program);
  await shell.waitFor((m) => m.kind === 'banner' && /^Downloading the update… [1-9]\d*%$/.test(m.text), 120000);
  shell.child.kill('SIGKILL');
  await shell.exited;
  for (const pid of shell.enginePids()) process.kill(pid, 'SIGKILL');
  assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.10' });
  assert.ok(before.equals(await readFile(program)));
  const left = (await readdir(dirname(bundle))).filter((name) => name !== 'typestead-student');
  assert.equal(left.length, 1, 'the interrupted download left its work folder');

  // Started again, version A runs, offers the update again, and the work folder is gone.
  const again = await launchShell({ probe: 'update.js', home, program, env });
  t.after(() => again.dispose());
  const [after] = await again.waitFor((m) => m.kind === 'after', 120000);
  assert.equal(after.found?.version, '0.4.11', JSON.stringify(after));
  assert.equal(after.found?.currentVersion, '0.4.10');
  assert.deepEqual(await readdir(dirname(bundle)), ['typestead-student']);
  await again.quit();
});

// Releases the app must not take: the check refuses them, no banner offers them, no install
// starts, and version A stays byte for byte as it was.
test('a release signed with another key, and an older release, are never offered or installed', async (t) => {
  for (const { name, options, check } of [
    { name: 'another key', options: { signer: 'stranger' }, check: { error: 'the update signature was made with a different key than this build trusts.' } },
    { name: 'an older release', options: { version: '0.4.9' }, check: { value: null } },
  ]) {
    await t.test(name, async (t) => {
      const { shell, bundle, program } = await installAndOfferUpdate(t, { ...options, probe: 'update-refused.js' });
      const before = await readFile(program);
      const [refused] = await shell.waitFor((m) => m.kind === 'refused', 60000);
      assert.deepEqual(refused.check, check);
      assert.deepEqual(refused.install, { error: 'there is no update to install: no check has found a newer release.' });
      assert.deepEqual(refused.banners, []);
      assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.10' });
      assert.ok(before.equals(await readFile(program)));
      assert.deepEqual(await readdir(dirname(bundle)), ['typestead-student']);
      await shell.quit();
    });
  }
});

test('a release that never opens its window is put back after two starts, and the app says why', async (t) => {
  // The test program stands in for a broken release: as version 0.4.11 it exits before its window.
  const { shell, bundle, home, program, env } = await installAndOfferUpdate(t, { extraEnv: { TYPESTEAD_TEST_FAIL_VERSION: '0.4.11' } });
  const before = await readFile(program);
  await shell.waitFor((m) => m.kind === 'pressing', 60000);
  // The restart runs 0.4.11, which exits at once: that was its first start.
  assert.equal((await shell.exited).code, 3, shell.output());
  assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.11' });

  const second = await launchShell({ probe: 'update-rolled-back.js', home, program, env });
  t.after(() => second.dispose());
  assert.equal((await second.exited).code, 3, second.output());

  // The third start finds two that never showed the page: 0.4.10 is put back and runs.
  const third = await launchShell({ probe: 'update-rolled-back.js', home, program, env });
  t.after(() => third.dispose());
  const [said] = await third.waitFor((m) => m.kind === 'rolled-back', 120000);
  assert.equal(said.text, 'The update did not install: version 0.4.11 did not open its window on two starts, ' +
    'so Typestead Student went back to version 0.4.10. You can download the newest version and run its install script.');
  assert.equal(said.offered, false);
  assert.equal(third.child.exitCode, null);
  assert.equal(await readlink(`/proc/${third.child.pid}/exe`), program);
  assert.deepEqual(JSON.parse(await readFile(join(bundle, 'manifest.json'), 'utf8')), { version: '0.4.10' });
  assert.ok(before.equals(await readFile(program)));
  assert.deepEqual((await readdir(dirname(bundle))).sort(), ['.typestead-student.rolled-back', 'typestead-student']);
  await third.quit();
});
