// Where the user's model key lives: the desktop keyring (Secret Service, through secret-tool)
// when one answers, else a file in the data folder that only the user can read. The key never
// leaves this module whole except towards the provider.
import { spawn } from 'node:child_process';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { randomUUID } from 'node:crypto';
import { registerSecret, forgetSecret } from '../log.mjs';
import { keyringEnv } from '../child-env.mjs';
import { diskError } from '../errors.mjs';

const ATTRS = ['service', 'app.typestead.student', 'account', 'openrouter'];

// Shows at most four characters from each end, and never more than a third of the key.
export function maskKey(key) {
  if (!key) return '';
  const shown = Math.min(8, Math.floor(key.length / 3));
  if (shown < 2) return '••••';
  const head = Math.floor(shown / 2);
  return `${key.slice(0, head)}…${key.slice(key.length - (shown - head))}`;
}

function run(bin, args, input, timeoutMs) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn(bin, args, { stdio: ['pipe', 'pipe', 'pipe'], env: keyringEnv() });
    } catch (err) {
      resolve({ code: -1, stdout: '', stderr: String(err), timedOut: false });
      return;
    }
    let stdout = '';
    let stderr = '';
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; child.kill('SIGKILL'); }, timeoutMs);
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', (err) => { clearTimeout(timer); resolve({ code: -1, stdout, stderr: String(err), timedOut }); });
    child.on('close', (code) => { clearTimeout(timer); resolve({ code: code ?? -1, stdout, stderr, timedOut }); });
    child.stdin.on('error', () => {});
    child.stdin.end(input ?? '');
  });
}

export function createKeyStore({ dataDir, keyring = 'auto', secretTool = 'secret-tool', keyringTimeoutMs = 4000 }) {
  const file = path.join(dataDir, 'secrets', 'openrouter-key');
  let current = '';
  let where = 'none';
  let loading = null;
  let queue = Promise.resolve();

  // secret-tool answers 1 with nothing on stderr for "no such secret"; anything on stderr means
  // the keyring itself could not be reached. A keyring that did not answer in time (locked, busy)
  // says nothing either way.
  async function keyringLookup() {
    const r = await run(secretTool, ['lookup', ...ATTRS], '', keyringTimeoutMs);
    if (r.timedOut) return { reachable: null, key: '' };
    if (r.code === 0) return { reachable: true, key: r.stdout.trim() };
    if (r.code === 1 && !r.stderr.trim()) return { reachable: true, key: '' };
    return { reachable: false, key: '' };
  }

  async function readFile() {
    try {
      return (await fs.readFile(file, 'utf8')).trim();
    } catch {
      return '';
    }
  }

  async function writeFile(key) {
    const dir = path.dirname(file);
    const tmp = `${file}.${randomUUID()}.tmp`;
    try {
      await fs.mkdir(dir, { recursive: true, mode: 0o700 });
      await fs.chmod(dir, 0o700); // a folder made earlier with looser rights is tightened
      await fs.writeFile(tmp, key, { mode: 0o600 });
      await fs.chmod(tmp, 0o600);
      await fs.rename(tmp, file);
    } catch (err) {
      await fs.rm(tmp, { force: true }).catch(() => {});
      throw diskError(err, dataDir);
    }
  }

  async function removeFile() {
    try {
      await fs.rm(file, { force: true });
    } catch (err) {
      throw diskError(err, dataDir);
    }
  }

  function remember(key, place) {
    if (current && current !== key) forgetSecret(current);
    current = key;
    where = key ? place : 'none';
    registerSecret(key);
  }

  async function load() {
    let keyringSlow = false;
    if (keyring !== 'off') {
      const found = await keyringLookup();
      if (found.reachable && found.key) { remember(found.key, 'keyring'); return; }
      keyringSlow = found.reachable === null;
    }
    const fromFile = await readFile();
    remember(fromFile, 'file');
    // A slow keyring may still hold the key: ask again next time instead of settling on "none".
    if (keyringSlow && !fromFile) loading = null;
  }

  // Saves and removals run one at a time, so the last one wins and each answers truthfully.
  function exclusive(work) {
    const next = queue.then(work);
    queue = next.catch(() => {});
    return next;
  }

  return {
    ready() {
      loading ??= load().catch(() => {});
      return loading;
    },
    async get() { await this.ready(); return current; },
    async has() { await this.ready(); return Boolean(current); },
    async where() { await this.ready(); return where; },
    masked() { return maskKey(current); },
    // Runs work (for instance a check of the key with the provider, then save) after every save or
    // removal that came before it.
    exclusive,
    async save(key) {
      await this.ready();
      if (keyring !== 'off') {
        const stored = await run(secretTool, ['store', '--label=Typestead Student OpenRouter key', ...ATTRS], key, keyringTimeoutMs);
        if (stored.code === 0) {
          await removeFile();
          remember(key, 'keyring');
          return 'keyring';
        }
      }
      await writeFile(key);
      remember(key, 'file');
      return 'file';
    },
    async remove() {
      await this.ready();
      if (keyring !== 'off') await run(secretTool, ['clear', ...ATTRS], '', keyringTimeoutMs);
      await removeFile();
      forgetSecret(current);
      current = '';
      where = 'none';
    },
  };
}
