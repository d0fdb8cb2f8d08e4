// The engine process: listens on 127.0.0.1 at PORT with the token the shell handed it.
import { readConfig } from './config.mjs';
import { listen } from './app.mjs';
import { log, capLogFile } from './log.mjs';
import { exitWhenOrphaned } from './orphan.mjs';

const config = readConfig();
if (!Number.isInteger(config.port) || config.port <= 0 || config.port > 65535 || !config.token) {
  console.error('engine: PORT and TYPESTEAD_API_TOKEN must be set');
  process.exit(2);
}

// One failing request must never take the others down with it.
process.on('uncaughtException', (err) => log.error('uncaught:', err?.stack ?? String(err)));
process.on('unhandledRejection', (err) => log.error('unhandled rejection:', err?.stack ?? String(err)));

exitWhenOrphaned();
capLogFile(config.dataDir, config.logMaxBytes);

try {
  const engine = await listen(config);
  log.info(`engine ${config.edition} listening on 127.0.0.1:${engine.port}, data in ${config.dataDir}`);
} catch (err) {
  log.error(`engine could not listen on 127.0.0.1:${config.port}:`, err);
  process.exit(1);
}
