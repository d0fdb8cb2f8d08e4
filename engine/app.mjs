// Builds the engine: its services and the request handler. Only listen() opens a socket, so tests
// start engines of their own on free loopback ports with the settings they need.
import http from 'node:http';
import { promises as fs } from 'node:fs';
import { readConfig, localModelFromFile } from './config.mjs';
import { createRouter } from './http/router.mjs';
import { createModelService } from './models/service.mjs';
import { modelRoutes } from './models/routes.mjs';
import { googleFontRoutes } from './fonts/routes.mjs';
import { telemetryRoutes } from './telemetry/routes.mjs';
import { glyphRoutes } from './glyph/routes.mjs';
import { studentRoutes } from './student/routes.mjs';
import { indesignRoutes } from './indesign/routes.mjs';
import { createInDesign } from './indesign/index.mjs';
import { log } from './log.mjs';
import { createWorkPool } from './work/pool.mjs';

export const VERSION = '0.4.10';

export function build(overrides = {}) {
  const config = { ...readConfig({}), ...overrides };
  if (!config.localModelUrl) {
    const fromFile = localModelFromFile(config.dataDir);
    if (fromFile?.problem) log.warn(`local model: ${fromFile.problem}`);
    else if (fromFile) Object.assign(config, { localModelUrl: fromFile.url, localModelName: fromFile.name });
  }
  let port = config.port;
  const models = createModelService(config);
  // Threads start with the first heavy request, not with the engine.
  const work = createWorkPool({ size: config.workThreads, heapMb: config.workHeapMb });
  const indesign = overrides.indesign ?? createInDesign();
  const routes = [
    {
      method: 'GET', path: '/api/health', public: true,
      handler: async () => ({ ok: true, version: VERSION, edition: config.edition, ...(await models.health()) }),
    },
    ...modelRoutes(models),
    ...googleFontRoutes(config, work),
    ...telemetryRoutes(config),
    ...glyphRoutes({ models }),
    ...studentRoutes({ models, indesign }),
    ...indesignRoutes(indesign),
  ];
  const handler = createRouter({ token: config.token, port: () => port, routes, work });
  return { handler, config, models, work, setPort(p) { port = p; } };
}

export async function listen(overrides = {}) {
  const engine = build(overrides);
  // A data folder that cannot be made only costs the features that write there; the engine still
  // answers, and those features report their own failures.
  await fs.mkdir(engine.config.dataDir, { recursive: true }).catch((err) => log.warn(`data folder ${engine.config.dataDir} is not usable: ${err.message}`));
  // A request must arrive whole within the body deadline: long enough for the largest upload (a
  // picture for the mentor) from a slow disk, short enough that a body trickled a byte at a time
  // does not hold a connection for ever. The deadline covers receiving the request only; answers
  // (streams) run as long as the model talks.
  const bodyTimeoutMs = engine.config.bodyTimeoutMs ?? 120000;
  const server = http.createServer({
    requestTimeout: bodyTimeoutMs,
    headersTimeout: Math.min(20000, bodyTimeoutMs),
    connectionsCheckingInterval: Math.max(50, Math.min(5000, Math.floor(bodyTimeoutMs / 4))),
  }, engine.handler);
  server.maxConnections = engine.config.maxConnections ?? 256;
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(engine.config.port || 0, '127.0.0.1', resolve);
  });
  const port = server.address().port;
  engine.setPort(port);
  return {
    ...engine,
    server,
    port,
    url: `http://127.0.0.1:${port}`,
    close: async () => {
      await new Promise((resolve) => { server.closeAllConnections(); server.close(() => resolve()); });
      await engine.work.close();
    },
  };
}
