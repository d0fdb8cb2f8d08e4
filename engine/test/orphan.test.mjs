import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';
import { sleep, freePort } from './helpers.mjs';

const SERVER = fileURLToPath(new URL('../server.mjs', import.meta.url));

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

test('the engine leaves when the process that started it is killed outright', async () => {
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-orphan-'));
  // A stand-in for the shell: starts the engine, reports its pid, then waits to be killed.
  const launcher = `
    const { spawn } = require('node:child_process');
    const engine = spawn(process.execPath, [${JSON.stringify(SERVER)}], { stdio: 'ignore' });
    console.log(engine.pid);
    setInterval(() => {}, 1000);
  `;
  const shell = spawn(process.execPath, ['-e', launcher], {
    env: { ...process.env, PORT: String(await freePort()), TYPESTEAD_API_TOKEN: 'orphan-token', TYPESTEAD_DATA_DIR: dataDir, TYPESTEAD_KEYRING: 'off' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const enginePid = await new Promise((resolve, reject) => {
    shell.stdout.once('data', (d) => resolve(Number(String(d).trim())));
    shell.once('exit', () => reject(new Error('the launcher exited before starting the engine')));
  });
  try {
    assert.ok(Number.isInteger(enginePid) && enginePid > 0);
    await sleep(300);
    assert.ok(alive(enginePid), 'the engine runs while its parent does');
    shell.kill('SIGKILL');
    let gone = false;
    for (let i = 0; i < 100 && !gone; i++) {
      await sleep(100);
      gone = !alive(enginePid);
    }
    assert.ok(gone, 'the engine is still running after its parent was killed');
  } finally {
    shell.kill('SIGKILL');
    if (alive(enginePid)) process.kill(enginePid, 'SIGKILL');
    await fs.rm(dataDir, { recursive: true, force: true });
  }
});
