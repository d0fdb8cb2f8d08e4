// Usage events and crash reports: kept as JSON lines in the data folder, and forwarded to a
// collector only when one is configured.
import path from 'node:path';
import { randomUUID } from 'node:crypto';
import { KB, reply } from '../http/router.mjs';
import { createJsonlLog } from './jsonl-log.mjs';
import { log } from '../log.mjs';
import { diskError } from '../errors.mjs';

const text = (v, max) => (typeof v === 'string' ? v.slice(0, max) : typeof v === 'number' ? String(v) : undefined);

export function cleanEvent(body) {
  return {
    ts: Number.isFinite(body.ts) ? body.ts : Date.now(),
    kind: text(body.kind, 80) ?? 'unknown',
    detail: text(body.detail, 200),
    route: text(body.route, 200),
    appVersion: text(body.appVersion, 40),
  };
}

export function cleanReport(body) {
  const actions = Array.isArray(body.lastActions) ? body.lastActions.slice(-50).map((a) => ({ ts: Number.isFinite(a?.ts) ? a.ts : text(a?.ts, 40), kind: text(a?.kind, 80), detail: text(a?.detail, 200), route: text(a?.route, 200) })) : [];
  const error = body.error && typeof body.error === 'object' ? body.error : {};
  const env = body.env && typeof body.env === 'object' ? body.env : {};
  const ctx = body.installContext && typeof body.installContext === 'object' ? body.installContext : undefined;
  return {
    kind: text(body.kind, 40) ?? 'crash',
    survey: text(body.survey, 2000),
    lastActions: actions,
    error: { name: text(error.name, 200), message: text(error.message, 4000), stack: text(error.stack, 16000), componentStack: text(error.componentStack, 16000) },
    ...(ctx ? { installContext: { family: text(ctx.family, 200), style: text(ctx.style, 200), postscriptName: text(ctx.postscriptName, 200), source: text(ctx.source, 40) } } : {}),
    env: { userAgent: text(env.userAgent, 400), platform: text(env.platform, 80), appVersion: text(env.appVersion, 80), inShell: env.inShell === true, route: text(env.route, 200) },
  };
}

export function telemetryRoutes(config) {
  const dir = path.join(config.dataDir, 'telemetry');
  const events = createJsonlLog(path.join(dir, 'events.jsonl'), { maxBytes: config.telemetryMaxBytes ?? 1024 * 1024 });
  const reports = createJsonlLog(path.join(dir, 'crash-reports.jsonl'), { maxBytes: config.reportsMaxBytes ?? 4 * 1024 * 1024 });

  function forward(kind, record) {
    if (!config.collectorUrl) return;
    fetch(config.collectorUrl, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ type: kind, ...record }),
      signal: AbortSignal.timeout(5000),
    }).catch((err) => log.warn(`collector did not take the ${kind}: ${err.message}`));
  }

  return [
    {
      method: 'POST', path: '/api/telemetry/event', limit: 16 * KB,
      handler: async ({ body }) => {
        const record = { receivedAt: new Date().toISOString(), ...cleanEvent(body) };
        await events.append(record).catch((err) => { throw diskError(err, config.dataDir); });
        forward('event', record);
        return reply(202, { ok: true });
      },
    },
    {
      // Cleaned on a work thread (ctx.body is cleanReport's answer).
      method: 'POST', path: '/api/crash-report', limit: 512 * KB, work: 'crash-report',
      handler: async ({ body }) => {
        const id = randomUUID();
        const record = { id, receivedAt: new Date().toISOString(), ...body };
        await reports.append(record).catch((err) => { throw diskError(err, config.dataDir); });
        forward('report', record);
        return { ok: true, id };
      },
    },
  ];
}
