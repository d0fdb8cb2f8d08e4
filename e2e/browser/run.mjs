// Runs the browser tests: builds the page, starts one engine and one preview server for the whole
// run (the preview port is fixed, so the tests run one after another), then node's test runner.
import { spawnSync, spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, WEB, startEngine, startPreview } from './harness.mjs';

const build = spawnSync(join(WEB, 'node_modules', '.bin', 'vite'), ['build', '--logLevel', 'warn'], { cwd: WEB, stdio: 'inherit' });
if (build.status !== 0) process.exit(build.status ?? 1);

const engine = await startEngine();
let preview;
let code = 1;
try {
  preview = await startPreview(engine);
  const dir = join(ROOT, 'e2e', 'browser');
  const files = readdirSync(dir)
    .filter((f) => f.endsWith('.test.mjs'))
    // `node e2e/browser/run.mjs mentor` runs only the files whose names hold one of the words.
    .filter((f) => process.argv.length <= 2 || process.argv.slice(2).some((word) => f.includes(word)))
    .map((f) => join(dir, f));
  // The limit also applies to each file as a whole, and a file's tests add up: on a busy machine a
  // file of several real streams passes two minutes without anything being stuck.
  const child = spawn(process.execPath, ['--test', '--test-concurrency=1', '--test-timeout=300000', ...files], {
    stdio: 'inherit',
    env: {
      ...process.env,
      TYPESTEAD_E2E_URL: preview.url,
      TYPESTEAD_E2E_ENGINE_URL: engine.url,
      TYPESTEAD_E2E_ENGINE_TOKEN: engine.token,
      TYPESTEAD_E2E_ENGINE_DATA: engine.dataDir,
      TYPESTEAD_E2E_PROVIDER_URL: engine.providerUrl,
    },
  });
  code = await new Promise((resolve) => child.on('exit', (c) => resolve(c ?? 1)));
} finally {
  await preview?.close();
  await engine.close();
}
process.exit(code);
