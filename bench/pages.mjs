// What the in-browser benchmarks share: building the app page and serving a built page on loopback.
import { createServer } from 'node:http';
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { extname, join } from 'node:path';
import { WEB } from '../e2e/browser/harness.mjs';

/** Builds the app page with its own Vite config; answers the output folder. */
export function buildPage() {
  const r = spawnSync(join(WEB, 'node_modules', '.bin', 'vite'), ['build', '--logLevel', 'warn'], { cwd: WEB, stdio: 'inherit' });
  if (r.status !== 0) throw new Error('the page did not build');
  return join(WEB, 'dist');
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf' };

/**
 * Serves a built page (unknown paths answer its index.html, "/api/" answers 404); `extra` may
 * answer a request itself by returning true.
 */
export function serve(dir, extra = () => false) {
  return new Promise((resolve) => {
    const server = createServer((req, res) => {
      if (extra(req, res)) return;
      const path = join(dir, decodeURIComponent(new URL(req.url, 'http://x').pathname));
      const file = existsSync(path) && statSync(path).isFile() ? path : join(dir, 'index.html');
      if (req.url.startsWith('/api/')) {
        res.writeHead(404, { 'content-type': 'application/json' }).end('{"error":"not_found"}');
        return;
      }
      res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
      res.end(readFileSync(file));
    });
    server.listen(0, '127.0.0.1', () => resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() }));
  });
}

/** The page's JavaScript heap after a garbage collection, in bytes. */
export async function heapUsed(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  return usedSize;
}

let ticksPerSecond = 0;

/**
 * Processor time, in ms, used so far by every living process this one started (Chromium, its
 * renderers and their worker threads), from /proc: on a shared machine it varies far less than
 * wall time does.
 */
export function childrenCpuMs() {
  ticksPerSecond ||= Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' })) || 100;
  const children = new Map();
  const ticks = new Map();
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue; // ended while we looked
    }
    // The fields after the command name, which may hold spaces: state, ppid, … utime (12th), stime (13th).
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    ticks.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(pid));
  }
  let total = 0;
  const waiting = [...(children.get(process.pid) ?? [])];
  while (waiting.length) {
    const pid = waiting.pop();
    total += ticks.get(pid) ?? 0;
    waiting.push(...(children.get(pid) ?? []));
  }
  return (total * 1000) / ticksPerSecond;
}
