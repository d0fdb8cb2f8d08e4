import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import os from 'node:os';
import path from 'node:path';
import { promises as fs, readFileSync } from 'node:fs';
import { sleep, freePort } from './helpers.mjs';

const SERVER = fileURLToPath(new URL('../server.mjs', import.meta.url));

// A process that exited but was not yet reaped (its new parent may never reap it in a container)
// still answers signal 0; its state in /proc says it is a zombie.
function alive(pid) {
  try { process.kill(pid, 0); } catch { return false; }
  try { return !/^\d+ \(.*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8')); } catch { return true; }
}

test('the engine leaves when the process that started it is killed outright', async () => {
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-orphan-'));
  const port = await freePort();
  // A stand-in for the shell: starts the engine, reports its pid, then waits to be killed.
  const launcher = `
    const { spawn } = require('node:child_process');
    const engine = spawn(process.execPath, [${JSON.stringify(SERVER)}], { stdio: 'ignore' });
    console.log(engine.pid);
    setInterval(() => {}, 1000);
  `;
  const shell = spawn(process.execPath, ['-e', launcher], {
    env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: 'orphan-token', TYPESTEAD_DATA_DIR: dataDir, TYPESTEAD_KEYRING: 'off' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const enginePid = await new Promise((resolve, reject) => {
    shell.stdout.once('data', (d) => resolve(Number(String(d).trim())));
    shell.once('exit', () => reject(new Error('the launcher exited before starting the engine')));
  });
  try {
    assert.ok(Number.isInteger(enginePid) && enginePid > 0);
    // Killed only once the engine answers, as the shell would be: on a busy machine the engine may
    // not have looked at its parent yet a fixed moment after the spawn.
    let up = false;
    for (let i = 0; i < 200 && !up; i++) {
      up = await fetch(`http://127.0.0.1:${port}/api/health`).then((r) => r.ok, () => false);
      if (!up) await sleep(100);
    }
    assert.ok(up && alive(enginePid), 'the engine runs while its parent does');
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
