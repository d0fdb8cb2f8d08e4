// Launches the bundled shell for a real-window test: a throwaway HOME, a page probe injected
// through the shell's test hook, and the probe's reports read back from a file.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, isAbsolute, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const repoRoot = join(here, '..', '..');
// The bundle whose shell carries the page hook; `scripts/build.sh --test-hooks` builds it.
export const appPath = join(repoRoot, 'build', 'test-bundle', 'typestead-student');
// A probe is a file of probes/ by name, or a script the test wrote, by absolute path.
export const probePath = (name) => (isAbsolute(name) ? name : join(here, 'probes', name));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function cleanEnv(extra = {}) {
  const env = { ...process.env };
  for (const key of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'TYPESTEAD_INSTALL_DIR']) delete env[key];
  return { ...env, ...extra };
}

// `closedStreams` starts the shell with standard input, output and error closed, as some
// launchers do.
// `prepare(home)` runs before the launch. `home` reuses a home folder, for a restart. `program`
// launches a copy of the test bundle installed elsewhere.
export async function launchShell({ probe, args = [], env = {}, closedStreams = false, prepare = async () => {}, home: givenHome = null, program: shellProgram = appPath }) {
  const home = givenHome ?? (await mkdtemp(join(tmpdir(), 'typestead-window-')));
  const reportFile = join(home, 'page-report.jsonl');
  await mkdir(join(home, '.local', 'share', 'fonts'), { recursive: true });
  await prepare(home);
  const [program, programArgs] = closedStreams
    ? ['sh', ['-c', 'exec 0<&- 1>&- 2>&-; exec "$0" "$@"', shellProgram, ...args]]
    : [shellProgram, args];
  const child = spawn(program, programArgs, {
    env: cleanEnv({
      HOME: home,
      // Installs go to the user font folder, which the font watcher watches.
      TYPESTEAD_INSTALL_DIR: join(home, '.local', 'share', 'fonts'),
      TYPESTEAD_TEST_HOOK_SCRIPT: probePath(probe),
      TYPESTEAD_TEST_HOOK_REPORT: reportFile,
      ...env,
    }),
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));

  const shell = {
    home,
    child,
    exited,
    output: () => output,
    async reports() {
      const text = await readFile(reportFile, 'utf8').catch(() => '');
      return text.split('\n').filter(Boolean).map((line) => JSON.parse(line));
    },
    // Waits until the probe has reported something that matches.
    async waitFor(match, timeoutMs = 60000) {
      const deadline = Date.now() + timeoutMs;
      while (Date.now() < deadline) {
        const found = (await shell.reports()).filter(match);
        if (found.length > 0) return found;
        if (child.exitCode !== null) break;
        await sleep(150);
      }
      throw new Error(`the page never reported what the test waits for; shell output:\n${output}`);
    },
    // Engine processes started for this HOME: any process whose environment points its data
    // folder inside it.
    enginePids() {
      return processesWithEnv(`TYPESTEAD_DATA_DIR=${home}/`);
    },
    async quit(signal = 'SIGTERM', timeoutMs = 30000) {
      if (child.exitCode === null) child.kill(signal);
      let timer;
      const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the shell did not quit within ${timeoutMs} ms of ${signal}`)), timeoutMs);
      });
      try {
        return await Promise.race([exited, late]);
      } finally {
        clearTimeout(timer);
      }
    },
    async dispose() {
      if (child.exitCode === null) child.kill('SIGKILL');
      await exited;
      for (const pid of shell.enginePids()) process.kill(pid, 'SIGKILL');
      await rm(home, { recursive: true, force: true });
    },
  };
  return shell;
}

export function processesWithEnv(entryPrefix) {
  const pids = [];
  for (const name of readdirSyncSafe('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let environ;
    try { environ = readFileSync(`/proc/${name}/environ`, 'latin1'); } catch { continue; }
    // A process that has exited but not been reaped yet has an empty environment.
    if (environ.split('\0').some((entry) => entry.startsWith(entryPrefix))) pids.push(Number(name));
  }
  return pids;
}

function readdirSyncSafe(path) {
  try { return readdirSync(path); } catch { return []; }
}

export async function listFiles(dir) {
  return readdir(dir).catch(() => []);
}
