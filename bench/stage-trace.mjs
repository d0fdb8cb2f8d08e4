// Records a Chromium trace of a page while it works, and tells what the page's main thread did in
// its long tasks: which events took the time, by their own time (less the events inside them).

const CATEGORIES = [
  'toplevel',
  'blink',
  'blink.user_timing',
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'fonts',
  'loading',
  'v8.execute',
];

/** Starts tracing the page; the answer stops it and answers the trace's events. */
export async function startTrace(page) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
  return async () => {
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    await complete;
    await cdp.detach();
    return events;
  };
}

/** The renderer main thread with the most top-level tasks: the page's, not another tab's. */
function mainThread(events) {
  const names = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain') names.set(`${e.pid}:${e.tid}`, 0);
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (names.has(key) && e.ph === 'X' && e.cat.includes('toplevel')) names.set(key, names.get(key) + 1);
  }
  return [...names].sort((a, b) => b[1] - a[1])[0]?.[0];
}

/** Complete events of one thread, nested: each with its children, its own time (µs) and depth. */
function nest(events) {
  const roots = [];
  const stack = [];
  for (const e of [...events].sort((a, b) => a.ts - b.ts || b.dur - a.dur)) {
    // tdur: the thread's processor time; on a busy machine a task's wall time is mostly waiting.
    const node = { name: e.name, ts: e.ts, dur: e.dur ?? 0, cpu: e.tdur ?? e.dur ?? 0, args: e.args, children: [] };
    while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= node.ts) stack.pop();
    (stack.at(-1)?.children ?? roots).push(node);
    stack.push(node);
  }
  return roots;
}

function addSelfTimes(node, totals) {
  const inside = node.children.reduce((sum, c) => sum + c.cpu, 0);
  totals.set(node.name, (totals.get(node.name) ?? 0) + Math.max(0, node.cpu - inside));
  for (const c of node.children) addSelfTimes(c, totals);
}

function addTotals(node, totals, seen = new Set()) {
  // An event's whole time once per task, even when it nests in itself.
  if (!seen.has(node.name)) totals.set(node.name, (totals.get(node.name) ?? 0) + node.cpu);
  const inner = new Set(seen).add(node.name);
  for (const c of node.children) addTotals(c, totals, inner);
}

/**
 * What the main thread's tasks over `longMs` (wall time) held: their number, wall and processor
 * time, the tasks over `longMs` of processor time, and the events with the most processor time in
 * them (own time and whole time), in ms.
 */
export function longTasks(events, longMs = 25) {
  const thread = mainThread(events);
  const mine = events.filter((e) => `${e.pid}:${e.tid}` === thread && e.ph === 'X');
  const tasks = nest(mine).filter((n) => n.dur > longMs * 1000);
  const own = new Map();
  const whole = new Map();
  for (const t of tasks) {
    addSelfTimes(t, own);
    addTotals(t, whole);
  }
  const top = (m, n) =>
    [...m]
      .sort((a, b) => b[1] - a[1])
      .slice(0, n)
      .map(([name, us]) => ({ name, ms: us / 1000 }));
  const allTasks = nest(mine);
  const label = (n) => {
    const d = n.args?.data;
    const where = d?.functionName || d?.url ? ` ${d.functionName || '(anonymous)'}@${String(d.url ?? '').split('/').pop()}:${d.lineNumber ?? ''}` : '';
    return `${n.name}${where}`;
  };
  // The longest tasks, each with what took most of its time two levels down.
  const inside = (n, depth) => (depth === 0 ? [n] : n.children.flatMap((c) => inside(c, depth - 1)));
  const longest = [...tasks]
    .sort((a, b) => b.dur - a.dur)
    .slice(0, 8)
    .map((t) => {
      const parts = new Map();
      for (const c of [...inside(t, 2), ...inside(t, 3)]) parts.set(label(c), (parts.get(label(c)) ?? 0) + c.cpu);
      const held = [...parts].sort((a, b) => b[1] - a[1]).slice(0, 5).map(([n, us]) => `${n} ${(us / 1000).toFixed(0)}`);
      return `${(t.dur / 1000).toFixed(0)} ms (processor ${(t.cpu / 1000).toFixed(0)}): ${held.join(' · ')}`;
    });
  // Forced layouts, by the script that asked for them.
  const forced = new Map();
  const walk = (n, path) => {
    if (n.name === 'Blink.ForcedStyleAndLayout.UpdateTime') {
      // The nearest script, else the two events it sits in.
      const script = path.findLast((p) => p.name === 'FunctionCall');
      const by = script ? label(script) : path.slice(-3, -1).map((p) => p.name).join(' > ');
      forced.set(by, (forced.get(by) ?? 0) + n.cpu);
    }
    for (const c of n.children) walk(c, [...path, n]);
  };
  for (const t of tasks) walk(t, []);
  return {
    details: longest,
    forced: top(forced, 6),
    tasks: tasks.length,
    allTasks: allTasks.length,
    longMs: tasks.reduce((s, t) => s + t.dur, 0) / 1000,
    longCpuMs: tasks.reduce((s, t) => s + t.cpu, 0) / 1000,
    cpuLong: allTasks.filter((t) => t.cpu > longMs * 1000).length,
    longest: tasks.map((t) => t.dur / 1000).sort((a, b) => b - a).slice(0, 5),
    own: top(own, 14),
    whole: top(whole, 14),
  };
}

/** The events named `names` on the page's main thread: count, wall and processor time in ms. */
export function mainThreadTime(events, names) {
  const thread = mainThread(events);
  const out = {};
  for (const name of names) {
    const found = events.filter((e) => `${e.pid}:${e.tid}` === thread && e.ph === 'X' && e.name === name);
    const sum = (key) => found.reduce((s, e) => s + (e[key] ?? e.dur ?? 0), 0) / 1000;
    out[name] = { count: found.length, ms: sum('dur'), cpuMs: sum('tdur') };
  }
  return out;
}

/** Events named `names` on any thread other than the page's main thread: where work went off it. */
export function offMainThread(events, names) {
  const thread = mainThread(events);
  const threadNames = new Map();
  for (const e of events) if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args?.name);
  const out = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (e.ph !== 'X' || key === thread || !names.some((n) => e.name.includes(n))) continue;
    const label = `${e.name} on ${threadNames.get(key) ?? key}`;
    const seen = out.get(label) ?? { count: 0, ms: 0 };
    seen.count++;
    seen.ms += (e.dur ?? 0) / 1000;
    out.set(label, seen);
  }
  return [...out].sort((a, b) => b[1].ms - a[1].ms).slice(0, 8);
}
