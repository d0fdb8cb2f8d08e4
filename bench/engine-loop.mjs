// Does one request freeze the engine? Health latency (p50, p99) while the worst legitimate request
// of each heavy route, at its body limit, is served over and over, against health alone on the same
// engine. Goal: loaded p99 at most twice the reference.
//
// The heavy requests are sent from a process of their own, so building and sending megabytes never
// delays the health samples taken here; that process and the stand-in provider run at a lower
// priority (nice 10, as the engine's work threads), so what is measured is the engine's loop, not
// two cores shared with the load generator. The machine may be shared: every figure is the median of
// several runs, each run's ratio printed beside it.
// Usage: node bench/engine-loop.mjs [--quick] [--runs N] [--only /api/a,/api/b] [--profile DIR]
// --only measures the named routes alone; --profile writes the engine's CPU profile into DIR.
import { spawn } from 'node:child_process';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { promises as fs } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { freePort } from '../engine/test/helpers.mjs';

const args = process.argv.slice(2);
const QUICK = args.includes('--quick');
const RUNS = Number(args[args.indexOf('--runs') + 1]) || (QUICK ? 1 : 3);
const SECONDS = QUICK ? 1.5 : 4;
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : null);
const ONLY = option('--only')?.split(',') ?? null;
const PROFILE = option('--profile');
const SELF = fileURLToPath(import.meta.url);
const SERVER = fileURLToPath(new URL('../engine/server.mjs', import.meta.url));
const PROVIDER = fileURLToPath(new URL('../engine/test/fakes/fakeProvider.mjs', import.meta.url));
const MB = 1024 * 1024;
const PROVIDER_ANSWER = `A calm, even text face suits a quiet cover. PICKS: ${JSON.stringify({
  suggestions: [{ family: 'Family 1', style: 'Style 0', reason: 'Even colour.', role: 'body', tracking: 0, leading: 1.3, axis_hints: {} }],
  title: 'Poster',
  facts: [{ label: 'Size', value: 'A3' }],
  steps: [{ title: 'Set up the page', why: 'A grid holds the reading.', everyday: 'Like ruling a notebook.', how: ['File > New > Document'], check: 'The page is A3.' }],
  marks: [{ n: 1, x: 0.4, y: 0.2, label: 'Margins and Columns' }],
  note: 'Open the dialog here.',
})}`;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Bodies just under each route's limit, shaped for the most work the engine will accept; each is
// made only when its route is asked for.
function worstBodies(wanted = null) {
  const families = () => {
    const list = [];
    let size = 0;
    for (let i = 0; size < 15 * MB; i++) {
      const face = { id: `/fonts/f${i}.ttf#0`, family: `Family ${i % 16000}`, style: `Style ${Math.floor(i / 16000)}` };
      size += JSON.stringify(face).length + 1;
      list.push(face);
    }
    return list;
  };
  const points = (n, k) => Array.from({ length: n }, (_, i) => ({ x: Math.cos(i + k) * i / n, y: Math.sin(i + k) * i / n }));
  const strokes = () => {
    const list = [];
    for (let k = 0; JSON.stringify(list).length < 3.5 * MB; k++) list.push({ size: 0.02, points: points(5000, k) });
    return list;
  };
  const picture = (bytes) => `data:image/png;base64,${'iVBORw0KGgo'.repeat(Math.floor(bytes / 11))}`;
  const model = 'google/gemini-2.5-flash';
  const all = [
    ['/api/suggest', () => ({ brief: 'a calm book cover', library: families(), model })],
    ['/api/suggest#picture', () => ({ brief: 'a calm book cover', imageDataUrl: picture(15.5 * MB), library: [], model })],
    ['/api/sketch-refine', () => ({ letter: 'a', strokes: strokes(), canvasSize: { w: 1, h: 1 } })],
    ['/api/student/approved-on-mac', () => ({ families: Array.from({ length: 20000 }, (_, i) => `Installed Family Number ${i}`) })],
    ['/api/crash-report', () => ({ kind: 'crash', lastActions: Array.from({ length: 50 }, (_, i) => ({ ts: i, kind: 'click', detail: 'x'.repeat(200) })), error: { stack: 'y'.repeat(480000) } })],
    ['/api/student/mentor', () => ({ assignmentId: 'dt120-foundations', model, messages: [{ role: 'student', text: 'Is this right?' }], image: picture(23.5 * MB) })],
    ['/api/student/mark', () => ({ model, guide: 'Open Margins and Columns.', image: picture(15.5 * MB) })],
    ['/api/student/plan', () => ({ model, brief: { name: 'Poster', text: 'Make a poster for the spring reading. '.repeat(50000) } })],
  ];
  return all.filter(([p]) => !wanted || wanted.includes(p)).map(([p, make]) => [p, Buffer.from(JSON.stringify(make()))]);
}
const ROUTES = ['/api/suggest', '/api/suggest#picture', '/api/sketch-refine', '/api/student/approved-on-mac', '/api/crash-report', '/api/student/mentor', '/api/student/mark', '/api/student/plan'];

// The load process: sends each named route's body over and over until its standard input closes,
// then prints how many answers each route got, by status.
async function hammer(port, token, routes) {
  const bodies = worstBodies(routes);
  console.log('ready');
  let stop = false;
  process.stdin.on('end', () => { stop = true; }).resume();
  const counts = {};
  await Promise.all(bodies.map(async ([p, body]) => {
    counts[p] = {};
    while (!stop) {
      let outcome;
      try {
        const r = await fetch(`http://127.0.0.1:${port}${p.split('#')[0]}`, { method: 'POST', headers: { 'x-typestead-token': token, 'content-type': 'application/json' }, body });
        await r.arrayBuffer();
        outcome = String(r.status);
      } catch (err) {
        outcome = err.cause?.code ?? err.message;
      }
      counts[p][outcome] = (counts[p][outcome] ?? 0) + 1;
    }
  }));
  console.log(JSON.stringify(counts));
}

// On a shared machine the neighbours' work delays a thread as much as the engine's own: the
// engine's answering thread (the pid's own thread; its work threads set their own priority) and
// this sampler run ahead of them when the system allows it, so what is measured is the engine.
function raisePriority(pid = 0) {
  try { os.setPriority(pid, -10); } catch { /* not allowed: measured at the usual priority */ }
}

// A process started at nice 10 whatever this one's priority: a child inherits its parent's nice
// value in every thread it starts, and this process runs raised, so "nice -n 10" alone would leave
// the load generator's and the provider's threads (their garbage collection among them) level with
// or ahead of the engine's. Setting the priority from inside would reach the main thread alone.
function spawnNiced(args, options) {
  return spawn('nice', ['-n', String(10 - os.getPriority()), process.execPath, ...args], options);
}

// The engine with a saved key, talking to the stand-in model provider (a process of its own), so
// pictures and briefs travel all the way upstream as they would for a user.
async function startEngine() {
  const provider = spawnNiced([PROVIDER, '--port', '0', '--log', 'none'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const providerUrl = (await readline.createInterface({ input: provider.stdout })[Symbol.asyncIterator]().next()).value;
  // Every route gets a real answer to work through: one that reads as picks, as marks and as a plan.
  const answered = await fetch(`${providerUrl}/__fake/default`, { method: 'POST', body: JSON.stringify({ text: PROVIDER_ANSWER }) });
  if (!answered.ok) throw new Error(`the stand-in provider did not take its answer: ${answered.status}`);
  const port = await freePort();
  const dataDir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-bench-loop-'));
  const token = 'bench-loop-token-0123456789';
  // The engine runs behind a small wrapper that watches its loop: the longest a timer waited
  // (the longest single turn), the delay's 99th percentile and the share of time the loop was
  // busy, read over the IPC channel at the edges of each window. A profiled engine is stopped
  // with SIGTERM and exits on it, so its profile is written. (A file, not -e: work threads
  // inherit the engine's node options.)
  const wrapper = path.join(dataDir, 'watched-engine.mjs');
  await fs.writeFile(wrapper, `import { monitorEventLoopDelay, performance } from 'node:perf_hooks';
${PROFILE ? "process.on('SIGTERM', () => process.exit(0));" : ''}
const delay = monitorEventLoopDelay({ resolution: 1 });
delay.enable();
let since = performance.eventLoopUtilization();
process.on('message', () => {
  process.send({ maxMs: delay.max / 1e6, p99Ms: delay.percentile(99) / 1e6, busy: performance.eventLoopUtilization(since).utilization });
  delay.reset();
  since = performance.eventLoopUtilization();
});
await import(${JSON.stringify(SERVER)});
`);
  const nodeArgs = PROFILE ? ['--cpu-prof', '--cpu-prof-dir', path.resolve(PROFILE), wrapper] : [wrapper];
  const child = spawn(process.execPath, nodeArgs, { env: { ...process.env, PORT: String(port), TYPESTEAD_API_TOKEN: token, TYPESTEAD_DATA_DIR: dataDir, NODE_ENV: 'production', TYPESTEAD_KEYRING: 'off', TYPESTEAD_OPENROUTER_URL: providerUrl, TYPESTEAD_EDITION: 'student' }, stdio: ['ignore', 'ignore', 'ignore', 'ipc'] });
  const loopStats = () => new Promise((resolve) => { child.once('message', resolve); child.send('stats'); });
  raisePriority(child.pid);
  for (;;) {
    if (await fetch(`http://127.0.0.1:${port}/api/health`).then((r) => r.ok, () => false)) break;
    await sleep(20);
  }
  const saved = await fetch(`http://127.0.0.1:${port}/api/settings/model-key`, { method: 'POST', headers: { 'x-typestead-token': token, 'content-type': 'application/json' }, body: JSON.stringify({ key: 'sk-or-v1-0123456789abcdef0123456789abcdef' }) });
  if (!saved.ok) throw new Error(`the key was not saved: ${saved.status}`);
  const end = (proc, signal) => new Promise((r) => { proc.once('exit', r); proc.kill(signal); });
  return { port, token, pid: child.pid, loopStats, stop: () => Promise.all([end(child, PROFILE ? 'SIGTERM' : 'SIGKILL'), end(provider, 'SIGKILL')]) };
}

// One small request of each route before anything is measured: the first heavy request starts the
// work threads and loads the code that talks upstream, once in the engine's life, and that belongs
// to neither side of a ratio taken minutes later.
async function warmUp(engine, routes) {
  const model = 'google/gemini-2.5-flash';
  const small = {
    '/api/suggest': { brief: 'a calm book cover', library: [{ id: '/f.ttf#0', family: 'Family 1', style: 'Style 0' }], model },
    '/api/suggest#picture': { brief: 'a calm book cover', imageDataUrl: 'data:image/png;base64,iVBORw0KGgo=', library: [], model },
    '/api/sketch-refine': { letter: 'a', strokes: [{ size: 0.02, points: [{ x: 0, y: 0 }, { x: 0.5, y: 0.5 }, { x: 1, y: 0 }] }], canvasSize: { w: 1, h: 1 } },
    '/api/student/approved-on-mac': { families: ['Installed Family'] },
    '/api/crash-report': { kind: 'crash', error: { stack: 'y' } },
    '/api/student/mentor': { assignmentId: 'dt120-foundations', model, messages: [{ role: 'student', text: 'Is this right?' }] },
    '/api/student/mark': { model, guide: 'Open Margins and Columns.', image: 'data:image/png;base64,iVBORw0KGgo=' },
    '/api/student/plan': { model, brief: { name: 'Poster', text: 'Make a poster.' } },
  };
  for (const p of routes) {
    const r = await fetch(`http://127.0.0.1:${engine.port}${p.split('#')[0]}`, { method: 'POST', headers: { 'x-typestead-token': engine.token, 'content-type': 'application/json' }, body: JSON.stringify(small[p]) });
    await r.arrayBuffer();
  }
}

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });

// A kept-alive socket the engine closed while idle (between windows) is met once; ask again.
function healthOnce(port, again = true) {
  return new Promise((resolve, reject) => {
    const t = process.hrtime.bigint();
    http.get({ host: '127.0.0.1', port, path: '/api/health', agent }, (res) => {
      res.resume();
      res.on('end', () => resolve(Number(process.hrtime.bigint() - t) / 1e6));
    }).on('error', (err) => (again && err.code === 'ECONNRESET' ? healthOnce(port, false).then(resolve, reject) : reject(err)));
  });
}

async function sampleHealth(port, seconds) {
  const until = Date.now() + seconds * 1000;
  const samples = [];
  while (Date.now() < until) {
    samples.push(await healthOnce(port));
    await sleep(2);
  }
  samples.sort((a, b) => a - b);
  const at = (q) => samples[Math.min(samples.length - 1, Math.floor(q * samples.length))];
  return { n: samples.length, p50: at(0.5), p99: at(0.99) };
}

// CPU time the engine's main thread (the loop that answers) has used so far, in ms: unlike
// latency, it does not change when a neighbour on a shared machine takes the cores.
async function loopCpuMs(pid) {
  const schedstat = await fs.readFile(`/proc/${pid}/task/${pid}/schedstat`, 'utf8');
  return Number(schedstat.split(' ')[0]) / 1e6; // nanoseconds on the processor
}

// Health alone, with the loop CPU each health answer costs.
async function alone(engine) {
  await engine.loopStats();
  const cpuBefore = await loopCpuMs(engine.pid);
  const sample = await sampleHealth(engine.port, SECONDS);
  const cpuPerHealth = (await loopCpuMs(engine.pid) - cpuBefore) / sample.n;
  return { ...sample, cpuPerHealth, loop: await engine.loopStats() };
}

// Health sampled while the load process hammers the given routes. The loop CPU per heavy answer
// leaves out what the health answers themselves cost (as measured alone just before).
async function under(engine, routes, reference) {
  const load = spawnNiced([SELF, '--hammer', String(engine.port), engine.token, routes.join(',')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: load.stdout })[Symbol.asyncIterator]();
  if ((await lines.next()).value !== 'ready') throw new Error('the load process did not start');
  await engine.loopStats();
  const cpuBefore = await loopCpuMs(engine.pid);
  const loaded = await sampleHealth(engine.port, SECONDS);
  const loop = await engine.loopStats();
  load.stdin.end();
  const counts = JSON.parse((await lines.next()).value);
  const answers = Object.values(counts).reduce((n, c) => n + Object.values(c).reduce((a, b) => a + b, 0), 0);
  const cpu = await loopCpuMs(engine.pid) - cpuBefore - reference.cpuPerHealth * loaded.n;
  return { loaded, counts, loop, loopCpuPerAnswer: Math.max(0, cpu) / Math.max(1, answers) };
}

if (args[0] === '--hammer') {
  await hammer(Number(args[1]), args[2], args[3].split(','));
  process.exit(0);
}

raisePriority();
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (n) => n.toFixed(2);
const routes = ONLY ?? ROUTES;
const rows = new Map(); // label -> [{ loaded, alone, served, cpu }]
const record = (label, loaded, alone, served, cpu, loop, loopAlone) => { if (!rows.has(label)) rows.set(label, []); rows.get(label).push({ loaded, alone, served, cpu, loop, loopAlone }); };

for (let run = 0; run < RUNS; run++) {
  const engine = await startEngine();
  try {
    await sampleHealth(engine.port, 0.3); // warm-up
    await warmUp(engine, routes);
    // Each reference is taken just before its loaded window, so a neighbour's load on a shared
    // machine falls on both sides of the ratio alike.
    // Each route alone first, so the line that breaks the goal names its route.
    for (const p of routes) {
      const reference = await alone(engine);
      const { loaded, counts, loop, loopCpuPerAnswer } = await under(engine, [p], reference);
      record(`p99 beside ${p}`, loaded.p99, reference.p99, counts[p], loopCpuPerAnswer, loop, reference.loop);
    }
    if (routes.length < 2) continue;
    const reference = await alone(engine);
    const { loaded, counts, loop, loopCpuPerAnswer } = await under(engine, routes, reference);
    record('p50 beside all of them together', loaded.p50, reference.p50, null);
    record('p99 beside all of them together', loaded.p99, reference.p99, Object.values(counts).reduce((n, c) => n + Object.values(c).reduce((a, b) => a + b, 0), 0), loopCpuPerAnswer, loop, reference.loop);
  } finally {
    await engine.stop();
  }
}
agent.destroy();

console.log(`health latency, median of ${RUNS} run(s) of ${SECONDS} s each (reference: health alone on the same engine)`);
for (const [label, list] of rows) {
  const ratios = list.map((r) => r.loaded / r.alone);
  const served = list.map((r) => r.served).filter(Boolean);
  const answers = served.length && typeof served[0] === 'object' ? ` answers ${Object.entries(served[0]).map(([s, n]) => `${s}×${n}`).join(' ')}` : served.length ? ` ${served[0]} answers` : '';
  const cpu = list[0].cpu === undefined ? '' : `   loop CPU ${median(list.map((r) => r.cpu)).toFixed(1).padStart(5)} ms/answer`;
  const turn = list[0].loop === undefined ? '' : `   longest turn ${median(list.map((r) => r.loop.maxMs)).toFixed(1).padStart(5)} ms (alone ${median(list.map((r) => r.loopAlone.maxMs)).toFixed(1)}), loop busy ${(100 * median(list.map((r) => r.loop.busy))).toFixed(0)} %`;
  console.log(`${label.padEnd(40)} ${fmt(median(list.map((r) => r.loaded))).padStart(7)} ms   alone ${fmt(median(list.map((r) => r.alone))).padStart(5)} ms   ratio ${fmt(median(ratios)).padStart(5)}x${cpu}${turn}   runs ${ratios.map(fmt).join(' ')}${answers}`);
}
console.log('goal: p99 ratio at most 2x (loop CPU: time the answering thread spent per heavy answer, load-independent; longest turn: the most a loop timer was late, which on a busy machine includes time the thread waited for a core)');
