// Where the user's model key lives: the desktop keyring (Secret Service, through secret-tool)
// when one answers, else a file in the data folder that only the user can read. The key never
// leaves this module whole except towards the provider.
import { spawn } from 'node:child_process';
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { registerSecret, forgetSecret } from '../log.mjs';

const ATTRS = ['service', 'app.typestead.student', 'account', 'openrouter'];

export function maskKey(key) {
  if (!key) return '';
  if (key.length <= 12) return `${'•'.repeat(4)}${key.slice(-2)}`;
  const head = key.startsWith('sk-or-v1-') ? key.slice(0, 9) : key.slice(0, 5);
  return `${head}…${key.slice(-4)}`;
}

function run(args, input, timeoutMs = 4000) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn('secret-tool', args, { stdio: ['pipe', 'pipe', 'pipe'] });
    } catch (err) {
      resolve({ code: -1, stdout: '', stderr: String(err) });
      return;
    }
    let stdout = '';
    let stderr = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stdout.on('data', (d) => { stdout += d; });
    child.stderr.on('data', (d) => { stderr += d; });
    child.on('error', (err) => { clearTimeout(timer); resolve({ code: -1, stdout, stderr: String(err) }); });
    child.on('close', (code) => { clearTimeout(timer); resolve({ code: code ?? -1, stdout, stderr }); });
    child.stdin.on('error', () => {});
    child.stdin.end(input ?? '');
  });
}

// secret-tool answers 1 with nothing on stderr for "no such secret"; anything on stderr means
// the keyring itself could not be reached.
async function keyringLookup() {
  const r = await run(['lookup', ...ATTRS]);
  if (r.code === 0) return { reachable: true, key: r.stdout.trim() };
  if (r.code === 1 && !r.stderr.trim()) return { reachable: true, key: '' };
  return { reachable: false, key: '' };
}

export function createKeyStore({ dataDir, keyring = 'auto' }) {
  const file = path.join(dataDir, 'secrets', 'openrouter-key');
  let current = '';
  let where = 'none';
  let loading = null;

  async function readFile() {
    try {
      return (await fs.readFile(file, 'utf8')).trim();
    } catch {
      return '';
    }
  }

  async function writeFile(key) {
    await fs.mkdir(path.dirname(file), { recursive: true, mode: 0o700 });
    const tmp = `${file}.${process.pid}.tmp`;
    await fs.writeFile(tmp, key, { mode: 0o600 });
    await fs.chmod(tmp, 0o600);
    await fs.rename(tmp, file);
  }

  async function removeFile() {
    await fs.rm(file, { force: true });
  }

  function remember(key, place) {
    if (current && current !== key) forgetSecret(current);
    current = key;
    where = key ? place : 'none';
    registerSecret(key);
  }

  async function load() {
    if (keyring !== 'off') {
      const found = await keyringLookup();
      if (found.reachable && found.key) { remember(found.key, 'keyring'); return; }
    }
    const fromFile = await readFile();
    remember(fromFile, 'file');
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
    async save(key) {
      await this.ready();
      if (keyring !== 'off') {
        const stored = await run(['store', '--label=Typestead Student OpenRouter key', ...ATTRS], key);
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
      if (keyring !== 'off') await run(['clear', ...ATTRS]);
      await removeFile();
      forgetSecret(current);
      current = '';
      where = 'none';
    },
  };
}
