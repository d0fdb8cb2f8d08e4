// The stage's probes share their opening steps: a probe runs as stage-common.js followed by its own
// file, joined into one script under build/e2e/.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { probePath, repoRoot } from './shell.mjs';

/** The absolute path of the joined script for `probes/<name>`. */
export function stageProbe(name) {
  const dir = join(repoRoot, 'build', 'e2e', 'probes');
  mkdirSync(dir, { recursive: true });
  const path = join(dir, name);
  writeFileSync(path, `${readFileSync(probePath('stage-common.js'), 'utf8')}\n${readFileSync(probePath(name), 'utf8')}`);
  return path;
}
