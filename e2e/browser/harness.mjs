// Starts what the browser tests need: a real engine on a free loopback port with a throwaway data
// folder, the built page served by Vite's preview server on 5175 (forwarding "/api" to the engine),
// and Debian's Chromium driven by playwright-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { startFakeProvider } from '../../engine/test/fakes/fakeProvider.mjs';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const WEB = join(ROOT, 'web');
export const PREVIEW_URL = 'http://127.0.0.1:5175';

const require = createRequire(join(WEB, 'package.json'));
const { chromium } = require('playwright-core');

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitFor(url, { timeoutMs = 30000, ok = (res) => res.ok } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    try {
      const res = await fetch(url);
      if (ok(res)) return;
      last = `status ${res.status}`;
    } catch (error) {
      last = error.message;
    }
    await new Promise((r) => setTimeout(r, 150));
  }
  throw new Error(`${url} did not come up: ${last}`);
}

function track(child, name) {
  let output = '';
  child.stdout?.on('data', (d) => (output += d));
  child.stderr?.on('data', (d) => (output += d));
  child.on('exit', (code, signal) => {
    if (code && code !== 0) console.error(`${name} exited with ${code ?? signal}:\n${output}`);
  });
  return { child, output: () => output };
}

function stop(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.once('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

/** A stand-in for the font catalogue upstream: two families, one of them variable. */
export const FAKE_CATALOG = {
  axisRegistry: [{ tag: 'wght', displayName: 'Weight' }],
  familyMetadataList: [
    { family: 'Fixture Sans', fonts: { '400': {}, '700': {} } },
    { family: 'Fixture Flex', axes: [{ tag: 'wght', min: 100, max: 900, defaultValue: 400 }] },
  ],
};

function startFakeUpstream() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      if (req.url.startsWith('/metadata/fonts')) {
        res.writeHead(200, { 'content-type': 'application/json' });
        res.end(`)]}'\n${JSON.stringify(FAKE_CATALOG)}`);
      } else {
        res.writeHead(404).end();
      }
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

/** `env` adds to or overrides the engine's environment (a local model server, say). */
export async function startEngine({ env = {} } = {}) {
  const upstream = await startFakeUpstream();
  // Model answers come from the scriptable fake provider; tests drive it through its control
  // endpoints at TYPESTEAD_E2E_PROVIDER_URL.
  const provider = await startFakeProvider();
  const port = await freePort();
  const token = `e2e-${Math.random().toString(36).slice(2)}`;
  const dataDir = mkdtempSync(join(tmpdir(), 'typestead-e2e-engine-'));
  const child = spawn(process.execPath, [join(ROOT, 'engine', 'server.mjs')], {
    cwd: join(ROOT, 'engine'),
    env: {
      ...process.env,
      PORT: String(port),
      TYPESTEAD_API_TOKEN: token,
      TYPESTEAD_DATA_DIR: dataDir,
      NODE_ENV: 'test',
      TYPESTEAD_GOOGLE_FONTS_METADATA_URL: `http://127.0.0.1:${upstream.address().port}/metadata/fonts`,
      TYPESTEAD_OPENROUTER_URL: provider.url,
      // A key saved by a test stays in the throwaway data folder, never in the desktop keyring.
      TYPESTEAD_KEYRING: 'off',
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  track(child, 'engine');
  const url = `http://127.0.0.1:${port}`;
  await waitFor(`${url}/api/health`);
  return {
    url,
    token,
    dataDir,
    providerUrl: provider.url,
    provider,
    /** Ends the engine alone, as a crash would; `close` still cleans up the rest. */
    stop: () => stop(child),
    async close() {
      await stop(child);
      await provider.close();
      await new Promise((r) => upstream.close(r));
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

function portIsFree(port) {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.once('error', () => resolve(false));
    probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
  });
}

/** Serves web/dist (built beforehand) on 5175 with "/api" forwarded to the engine. */
export async function startPreview(engine) {
  if (!(await portIsFree(5175))) {
    throw new Error('Port 5175 is taken by another process; the browser tests need it for the preview server.');
  }
  const child = spawn(join(WEB, 'node_modules', '.bin', 'vite'), ['preview', '--port', '5175', '--strictPort', '--host', '127.0.0.1'], {
    cwd: WEB,
    env: { ...process.env, TYPESTEAD_ENGINE_URL: engine.url, TYPESTEAD_API_TOKEN: engine.token },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: false,
  });
  track(child, 'vite preview');
  await waitFor(`${PREVIEW_URL}/index.html`);
  return { url: PREVIEW_URL, close: () => stop(child) };
}

/** A fresh Chromium with a throwaway profile: no storage carries over between launches. */
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'typestead-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
