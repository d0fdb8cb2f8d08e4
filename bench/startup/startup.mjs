// Start-up and memory of the shell, beside two floors: a bare GTK 4 + WebKitGTK window showing a
// one-line page from the same custom scheme, and the engine (`node server.mjs`) started alone.
//   shell: launch → page's first render, launch → the page's first engine answer, and where the
//          time goes (the test program's milestones)
//   floors: launch of the bare window → its first render; node server.mjs → first healthy answer
//   processor time: what each process (the shell, its web and network processes, the engine) had
//           used when the page first rendered, beside the bare window's
//   memory: resident size of the shell (and of its WebKit helper processes) with the UI loaded,
//           beside the engine's own resident size
import { spawn, spawnSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { randomBytes } from 'node:crypto';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
// The page probe needs the shell's test hook.
const bundle = join(root, 'build', 'test-bundle');
const runs = Number(process.env.BENCH_RUNS || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function residentKiB(pid) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch { return 0; }
}

async function descendants(pid) {
  const children = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) children.push(Number(name), ...(await descendants(Number(name))));
    } catch { /* gone */ }
  }
  return children;
}

// Processor time (user and system, milliseconds) of a process and its children still running,
// grouped by what they are.
const GROUPS = [['web process', /WebKitWebProces/], ['network process', /WebKitNetworkPr/], ['engine', /^node$/]];
function processorTime(stat) {
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}
async function processorTimes(pid) {
  const times = { 'main process': 0, 'web process': 0, 'network process': 0, engine: 0 };
  for (const each of [pid, ...(await descendants(pid))]) {
    let stat;
    try { stat = readFileSync(`/proc/${each}/stat`, 'utf8'); } catch { continue; }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const group = each === pid ? 'main process' : GROUPS.find(([, pattern]) => pattern.test(name))?.[0];
    if (group) times[group] += processorTime(stat);
  }
  return times;
}

function commandOf(pid) {
  try { return readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0]; } catch { return ''; }
}

async function freePort() {
  return new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function shellOnce(probe = join(here, 'first-render.js')) {
  const home = await mkdtemp(join(tmpdir(), 'typestead-bench-'));
  const report = join(home, 'report.jsonl');
  const started = Date.now();
  const child = spawn(join(bundle, 'typestead-student'), [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: '', XDG_CACHE_HOME: '', XDG_CONFIG_HOME: '',
      TYPESTEAD_TEST_HOOK_SCRIPT: probe, TYPESTEAD_TEST_HOOK_REPORT: report },
    stdio: 'ignore',
  });
  let processor = null;
  try {
    for (let waited = 0; waited < 60000; waited += 10) {
      const lines = (await readFile(report, 'utf8').catch(() => '')).split('\n').filter(Boolean).map((l) => JSON.parse(l));
      if (!processor && lines.some((m) => m.kind === 'rendered')) processor = await processorTimes(child.pid);
      const message = lines.find((m) => m.kind === 'started' || m.kind === 'bridge');
      if (message) {
        if (message.kind === 'bridge') return message;
        if (message.status !== 200) throw new Error(`the engine answered ${message.status}`);
        await sleep(500);  // let the UI settle before measuring memory
        const helpers = (await descendants(child.pid)).filter((pid) => /WebKit/.test(commandOf(pid)));
        const helperKiB = helpers.reduce((sum, pid) => sum + residentKiB(pid), 0);
        const marks = Object.fromEntries(lines.filter((m) => m.kind === 'mark').map((m) => [m.mark, m.at - started]));
        for (const [name, at] of Object.entries(message.pageMarks ?? {})) if (at !== null) marks[name] = at - started;
        // When the shell answered the entry's script and stylesheet (its scheme's own milestones).
        for (const m of lines.filter((l) => l.kind === 'mark' && l.mark.startsWith('served '))) {
          const kind = /index-[^/]*\.js$/.test(m.mark) ? 'script-served' : /index-[^/]*\.css$/.test(m.mark) ? 'stylesheet-served' : null;
          if (kind) marks[kind] ??= m.at - started;
        }
        return { render: message.rendered - started, health: message.health - started, stall: message.stall,
          appAnswer: message.appAnswer === null ? null : message.appAnswer - started, marks, processor,
          shellKiB: residentKiB(child.pid), helperKiB };
      }
      await sleep(10);
    }
    throw new Error('the page never rendered');
  } finally {
    child.kill('SIGTERM');
    await new Promise((resolve) => child.once('exit', resolve));
    await rm(home, { recursive: true, force: true });
  }
}

async function engineOnce() {
  const data = await mkdtemp(join(tmpdir(), 'typestead-bench-engine-'));
  const port = await freePort();
  const started = Date.now();
  const child = spawn(join(bundle, 'node'), ['server.mjs'], {
    cwd: join(bundle, 'resources', 'server'),
    env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: randomBytes(32).toString('hex'),
      TYPESTEAD_DATA_DIR: data, NODE_ENV: 'production', TYPESTEAD_EDITION: 'student' },
    stdio: 'ignore',
  });
  try {
    for (let waited = 0; waited < 40000; waited += 5) {
      const ok = await fetch(`http://127.0.0.1:${port}/api/health`).then((r) => r.ok, () => false);
      if (ok) return { health: Date.now() - started, engineKiB: residentKiB(child.pid) };
      await sleep(5);
    }
    throw new Error('the engine never answered');
  } finally {
    child.kill('SIGKILL');
    await new Promise((resolve) => child.once('exit', resolve));
    await rm(data, { recursive: true, force: true });
  }
}

// The bare window prints when GTK was ready and when its page first rendered (and quits a moment
// later, so its processes can be read then).
async function bareOnce() {
  const started = Date.now();
  const run = spawn(join(root, 'build', 'bench', 'bare_webview'), [], { env: process.env, stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  let processor = null;
  run.stdout.on('data', async (chunk) => {
    output += chunk;
    if (!processor && /^rendered /m.test(output)) processor = processorTimes(run.pid);
  });
  const code = await new Promise((resolve) => run.once('exit', resolve));
  const at = (name) => Number((output.match(new RegExp(`^${name} (\\d+)$`, 'm')) || [])[1]);
  if (code !== 0 || !at('rendered')) throw new Error(`the bare window did not render (exit ${code}): ${output}`);
  return { gtk: at('gtk-init') - started, committed: at('committed') - started, render: at('rendered') - started,
    processor: await processor };
}

const shell = [];
const floor = [];
const bare = [];
for (let i = 0; i < runs; i++) {
  floor.push(await engineOnce());
  bare.push(await bareOnce());
  shell.push(await shellOnce());
}
const engineHealth = median(floor.map((r) => r.health));
const engineKiB = median(floor.map((r) => r.engineKiB));
function row(label, value, reference, unit) {
  console.log(`${label.padEnd(44)} ${String(value).padStart(8)} ${unit}   ref ${String(reference).padStart(8)} ${unit}   ratio ${(value / reference).toFixed(2)}`);
}
const bareRender = median(bare.map((r) => r.render));
const shellRender = median(shell.map((r) => r.render));
const shellAnswer = median(shell.map((r) => r.health));
console.log(`start-up, median of ${runs} runs (reference: a bare GTK + WebKit window with a one-line page from the same scheme)`);
row('launch → first render of the page', shellRender, bareRender, 'ms');
console.log(`${''.padEnd(44)} goal: ratio at most 1.20`);
console.log(`start-up, median of ${runs} runs (reference: node server.mjs alone until its health answer)`);
row('launch → the page\'s first engine answer', shellAnswer, engineHealth, 'ms');
console.log(`${'first engine answer after first render'.padEnd(44)} ${String(median(shell.map((r) => r.health - r.render))).padStart(8)} ms   goal: at most 150 ms`);
console.log(`${'  of which the page\'s thread was busy, longest'.padEnd(44)} ${String(median(shell.map((r) => r.stall))).padStart(8)} ms`);
const appAnswers = shell.filter((r) => r.appAnswer !== null).map((r) => r.appAnswer - r.render);
console.log(`${'the app\'s own first engine answer after render'.padEnd(44)} ${String(appAnswers.length ? median(appAnswers) : '-').padStart(8)} ms   goal: at most 150 ms (negative: before it)`);
// Where the shell's time goes, as milliseconds after launch (the bare window's GTK start beside it).
const mark = (name) => median(shell.map((r) => r.marks[name]).filter((v) => v !== undefined));
console.log('where the time goes: milliseconds after launch, shell beside the bare window');
const stages = [
  ['process start (main entered)', mark('main'), null],
  ['GTK initialised', mark('gtk-init'), median(bare.map((r) => r.gtk))],
  ['window created, page requested', mark('window'), null],
  ['web process up, page committed', mark('load-committed'), median(bare.map((r) => r.committed))],
  ['  the page\'s document arrived', mark('html-arrived'), null],
  ['  its stylesheet served', mark('stylesheet-served'), null],
  ['  its script served', mark('script-served'), null],
  ['  its modules start running (script compiled)', mark('modules-running'), null],
  ['  the frame starts rendering (modules ran)', mark('frame-rendering'), null],
  ['  its scripts have run (DOMContentLoaded)', mark('scripts-run'), null],
  ['  the frame is in the document', mark('frame-in-document'), null],
  ['  first contentful paint', mark('first-paint'), null],
  ['page loaded', mark('load-finished'), null],
  ['first render', shellRender, bareRender],
  ['  the page\'s fonts loaded', mark('fonts-ready'), null],
  ['engine spawn started', mark('engine-start'), null],
  ['engine healthy', mark('engine-settled'), engineHealth],
];
for (const [label, value, reference] of stages) {
  console.log(`  ${label.padEnd(42)} ${String(value ?? '-').padStart(8)} ms${reference === null ? '' : `   ref ${String(reference).padStart(8)} ms`}`);
}
console.log('processor time used until the first render, milliseconds (reference: the bare window)');
for (const group of ['main process', 'web process', 'network process', 'engine']) {
  const shellTime = median(shell.map((r) => r.processor?.[group] ?? 0));
  const bareTime = median(bare.map((r) => r.processor?.[group] ?? 0));
  console.log(`  ${group.padEnd(42)} ${String(shellTime).padStart(8)} ms   ref ${String(bareTime).padStart(8)} ms`);
}
const sum = (r) => Object.values(r.processor ?? {}).reduce((a, b) => a + b, 0);
row('all processes', median(shell.map(sum)), median(bare.map(sum)), 'ms');
console.log('resident memory with the UI loaded (reference: the engine alone)');
row('shell process', Math.round(median(shell.map((r) => r.shellKiB)) / 1024), Math.round(engineKiB / 1024), 'MiB');
row('shell + WebKit web and network processes', Math.round(median(shell.map((r) => r.shellKiB + r.helperKiB)) / 1024),
  Math.round(engineKiB / 1024), 'MiB');

// A font's bytes through the bridge: the page's invoke of load_font_bytes (JSON encoding, the
// relay between script worlds, JSON.parse in the page) against the same command run by
// typestead-invoke in a process of its own, which pays for its start but not for the webview.
const fonts = spawnSync('find', ['/usr/share/fonts', '-type', 'f', '(', '-name', '*.ttf', '-o', '-name', '*.otf', ')',
  '-printf', '%s %p\\n']).stdout.toString().trim().split('\n').filter(Boolean)
  .map((line) => ({ size: Number(line.split(' ')[0]), path: line.slice(line.indexOf(' ') + 1) }))
  .sort((a, b) => b.size - a.size);
if (fonts.length > 0) {
  const font = fonts[0];
  const id = `${font.path}#0`;
  const probe = join(await mkdtemp(join(tmpdir(), 'typestead-bench-probe-')), 'bridge.js');
  await writeFile(probe, `(async () => {
  const report = (m) => window.webkit.messageHandlers.typesteadTestReport.postMessage(m);
  // Let the app finish its own start-up calls (the font scan) so they do not queue ahead.
  await new Promise((resolve) => setTimeout(resolve, 4000));
  let best = Infinity;
  let length = 0;
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    const bytes = await window.typesteadShell.invoke('load_font_bytes', { id: ${JSON.stringify(id)} });
    best = Math.min(best, performance.now() - start);
    length = bytes.length;
  }
  report({ kind: 'bridge', best, length });
})();`);
  const page = await shellOnce(probe);
  let reference = Infinity;
  for (let i = 0; i < 5; i++) {
    const start = process.hrtime.bigint();
    const run = spawnSync(join(root, 'build', 'typestead-invoke'), ['load_font_bytes', JSON.stringify({ id })],
      { maxBuffer: 1 << 30 });
    if (run.status !== 0) throw new Error(run.stderr.toString());
    reference = Math.min(reference, Number(process.hrtime.bigint() - start) / 1e6);
  }
  if (page.length !== font.size) throw new Error(`the page received ${page.length} of ${font.size} bytes`);
  console.log(`font bytes through the bridge (${(font.size / 1048576).toFixed(1)} MiB, best of 5; reference: typestead-invoke)`);
  row('page invoke of load_font_bytes', Math.round(page.best), Math.round(reference), 'ms');
}
