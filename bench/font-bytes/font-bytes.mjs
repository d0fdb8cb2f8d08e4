// Runs the font-bytes benchmark in the real window (see ../font-bytes.sh for what it compares).
// Usage: node font-bytes.mjs <bundle folder> <cases.json, or "" for the scan alone> <scan home>
import { spawn, spawnSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { closeSync, linkSync, openSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [bundle, casesFile, scanHome] = process.argv.slice(2);
const cases = casesFile ? JSON.parse(readFileSync(casesFile, 'utf8')) : [];
const runs = Number(process.env.BENCH_RUNS || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const MiB = 1024 * 1024;

function statusKiB(pid, field) {
  try {
    const line = readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith(`${field}:`));
    return line ? Number(line.split(/\s+/)[1]) : 0;
  } catch { return 0; }
}

async function descendants(pid) {
  const found = [];
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) found.push(Number(name), ...(await descendants(Number(name))));
    } catch { /* gone */ }
  }
  return found;
}

const commandOf = (pid) => { try { return readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0')[0]; } catch { return ''; } };

// Launches the shell with a probe and collects its reports until one matches `last`, sampling
// the web process's resident size all along.
async function withShell({ probe, home, last, timeoutMs, onReport = () => {} }) {
  const report = join(home, 'report.jsonl');
  await rm(report, { force: true });  // a home used before holds its reports
  const child = spawn(join(bundle, 'typestead-student'), [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: '', XDG_CACHE_HOME: '', XDG_CONFIG_HOME: '',
      TYPESTEAD_TEST_HOOK_SCRIPT: probe, TYPESTEAD_TEST_HOOK_REPORT: report },
    stdio: 'ignore',
  });
  const samples = [];
  let webPid = 0;
  let seen = 0;
  try {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (!webPid) webPid = (await descendants(child.pid)).find((pid) => /WebKitWebProcess/.test(commandOf(pid))) ?? 0;
      if (webPid) samples.push([Date.now(), statusKiB(webPid, 'VmRSS')]);
      const lines = (await readFile(report, 'utf8').catch(() => '')).split('\n').filter(Boolean).map((l) => JSON.parse(l));
      const error = lines.find((m) => m.kind === 'error');
      if (error) throw new Error(error.message);
      lines.forEach((line, index) => { if (index >= seen) onReport(line); });
      seen = lines.length;
      if (lines.some(last)) return { reports: lines, samples };
      await sleep(3);
    }
    throw new Error('the page never finished the benchmark');
  } finally {
    child.kill('SIGTERM');
    await new Promise((resolve) => child.once('exit', resolve));
  }
}

// Peak resident size over a sample's span, above the level just before it.
function peakAbove(samples, sample) {
  const before = samples.filter(([t]) => t >= sample.start - 400 && t < sample.start).map(([, kib]) => kib);
  const during = samples.filter(([t]) => t >= sample.start && t <= sample.end + 100).map(([, kib]) => kib);
  if (before.length === 0 || during.length === 0) return NaN;
  return (Math.max(...during) - median(before)) * 1024;
}

function catMs(file) {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const sink = openSync('/dev/null', 'w');
    const t0 = process.hrtime.bigint();
    spawnSync('cat', [file], { stdio: ['ignore', sink, 'ignore'] });
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    closeSync(sink);
  }
  return median(times);
}

// ---- bytes to a registered face ------------------------------------------------------------
if (cases.length > 0) {
  const home = await mkdtemp(join(tmpdir(), 'typestead-bench-font-bytes-'));
  const probe = join(home, 'probe.js');
  await writeFile(probe, readFileSync(join(here, 'probe.js'), 'utf8')
    .replace('__CASES__', JSON.stringify(cases)).replace('__RUNS__', String(runs)));
  const { reports, samples } = await withShell({ probe, home, last: (m) => m.kind === 'done', timeoutMs: 600000 });
  await rm(home, { recursive: true, force: true });

  const sampled = reports.filter((m) => m.kind === 'sample');
  console.log(`bytes → registered FontFace in the real window (median of ${runs}; ms)`);
  console.log('  url: the face given its address (how the page picks); route: fetched into an ArrayBuffer');
  console.log(`${'face'.padEnd(30)} ${'MB'.padStart(6)} ${'cat'.padStart(7)} ${'floor'.padStart(7)} ${'url'.padStart(7)} ${'route'.padStart(7)} ${'json'.padStart(8)}  url/floor  route/floor  json/route`);
  const sizeOf = (c) => sampled.find((s) => s.face === c.label && s.route === 'route').size;
  for (const c of cases) {
    const ms = (route) => median(sampled.filter((s) => s.face === c.label && s.route === route).map((s) => s.ms));
    const [floor, url, route, json] = [ms('floor'), ms('url'), ms('route'), ms('json')];
    console.log(`${c.label.padEnd(30)} ${(sizeOf(c) / MiB).toFixed(1).padStart(6)} ${catMs(c.file).toFixed(1).padStart(7)} ${floor.toFixed(1).padStart(7)} ${url.toFixed(1).padStart(7)} ${route.toFixed(1).padStart(7)} ${json.toFixed(1).padStart(8)}  ${(url / floor).toFixed(2).padStart(9)}  ${(route / floor).toFixed(2).padStart(11)}  ${(json / route).toFixed(1).padStart(10)}`);
  }
  console.log('\npeak resident size of the web process above its level just before the load (first run of each)');
  console.log(`${'face'.padEnd(30)} ${'url'.padStart(16)} ${'route'.padStart(16)} ${'json'.padStart(16)}   goal: at most 3.0× the face's size`);
  for (const c of cases) {
    const first = (route) => sampled.find((s) => s.face === c.label && s.route === route && s.run === 0);
    const size = sizeOf(c);
    const cell = (route) => {
      const bytes = peakAbove(samples, first(route));
      return `${(bytes / MiB).toFixed(1)} MB ${(bytes / size).toFixed(1)}×`.padStart(16);
    };
    console.log(`${c.label.padEnd(30)} ${cell('url')} ${cell('route')} ${cell('json')}`);
  }
}

// ---- the library scan's answer at start-up --------------------------------------------------
if (scanHome) {
  const invoke = join(here, '..', '..', 'build', 'typestead-invoke');
  const t0 = process.hrtime.bigint();
  spawnSync(invoke, ['scan_fonts'], { env: { ...process.env, HOME: scanHome }, stdio: ['ignore', 'ignore', 'ignore'], maxBuffer: 1 << 30 });
  const nativeMs = Number(process.hrtime.bigint() - t0) / 1e6;
  const scanProbe = join(scanHome, 'scan-probe.js');
  await writeFile(scanProbe, readFileSync(join(here, 'scan-probe.js'), 'utf8'));
  // The probe asks for one more face once it watches the frames; the watcher makes the page rescan.
  const addFace = (m) => {
    if (m.kind === 'rescan-ready') linkSync(join(scanHome, 'one.ttf'), join(scanHome, '.local/share/fonts/set-00/added.ttf'));
  };
  const scan = (await withShell({ probe: scanProbe, home: scanHome, last: (m) => m.kind === 'scan', timeoutMs: 600000, onReport: addFace }))
    .reports.find((m) => m.kind === 'scan');
  console.log(`\nthe library scan read by the page: ${scan.command.faces} faces, ${(scan.command.bytes / MiB).toFixed(1)} MB as JSON`);
  console.log(`  typestead-invoke scan_fonts (scan and JSON, no page)       ${nativeMs.toFixed(0)} ms`);
  console.log(`  ${''.padEnd(56)} ${'whole'.padStart(8)} ${'longest frame'.padStart(14)}`);
  console.log(`  ${'scan_fonts through the bridge (one JSON text)'.padEnd(56)} ${scan.command.ms.toFixed(0).padStart(5)} ms ${scan.command.longestFrameMs.toFixed(1).padStart(11)} ms`);
  console.log(`  ${'/library-scan route, lines parsed in slices'.padEnd(56)} ${scan.lines.ms.toFixed(0).padStart(5)} ms ${scan.lines.longestFrameMs.toFixed(1).padStart(11)} ms`);
  console.log(`  ${'the app\'s rescan after a font folder change (to shown)'.padEnd(56)} ${scan.rescan.ms.toFixed(0).padStart(5)} ms ${scan.rescan.longestFrameMs.toFixed(1).padStart(11)} ms`);
  console.log(`  ${'nothing: an idle page, this machine\'s noise'.padEnd(56)} ${scan.idle.ms.toFixed(0).padStart(5)} ms ${scan.idle.longestFrameMs.toFixed(1).padStart(11)} ms`);
  console.log(`  (a frame is 16.7 ms; the rescan's longest frame is ${(scan.rescan.longestFrameMs / scan.idle.longestFrameMs).toFixed(1)}× the idle page's)`);
}
