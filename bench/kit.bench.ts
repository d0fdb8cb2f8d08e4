// Font kit benchmark: our instancer against fontTools' on a real variable font, and the whole kit
// build against the same pipeline in fontTools, for a 1 MB and a 10 MB font. Prints milliseconds
// and the ratio ours / theirs side by side (lower is better; the instancer's target is ≤ 0.1).
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildExportKit, buildExportKitBytes } from '../web/kit/exportKit';
import { instanceVariableFont } from '../web/kit/instancer';

const here = dirname(fileURLToPath(import.meta.url));
const REFERENCE = join(here, 'kit_reference.py');
const python = process.env.PYTHON ?? '/usr/bin/python3';
const work = mkdtempSync(join(tmpdir(), 'typestead-kit-bench-'));

function median(values: number[]): number {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

function timeOurs(runs: number, work: () => unknown | Promise<unknown>): Promise<number> {
  return (async () => {
    await work();
    const times: number[] = [];
    for (let i = 0; i < runs; i++) {
      const start = performance.now();
      await work();
      times.push(performance.now() - start);
    }
    return median(times);
  })();
}

function timeTheirs(mode: 'instance' | 'kit', font: string, axes: Record<string, number>, runs: number): number {
  const out = execFileSync(python, [REFERENCE, mode, font, JSON.stringify(axes), String(runs)], { encoding: 'utf8' });
  return JSON.parse(out).medianMs;
}

function report(label: string, ours: number, theirs: number, target?: number): void {
  const ratio = ours / theirs;
  const verdict = target === undefined ? '' : ratio <= target ? `  (target ≤ ${target}: met)` : `  (target ≤ ${target}: MISSED)`;
  console.log(
    `${label.padEnd(44)} ours ${ours.toFixed(1).padStart(9)} ms   fontTools ${theirs.toFixed(1).padStart(9)} ms   ours/theirs ${ratio.toFixed(3)}${verdict}`,
  );
}

function robotoFlex(): string {
  const require = createRequire(join(here, '..', 'web', 'package.json'));
  const pkg = dirname(require.resolve('@fontsource-variable/roboto-flex/package.json'));
  const copy = join(work, 'roboto-flex.woff2');
  copyFileSync(join(pkg, 'files', 'roboto-flex-latin-full-normal.woff2'), copy);
  execFileSync('woff2_decompress', [copy]);
  return copy.replace(/\.woff2$/, '.ttf');
}

function syntheticFont(name: string, bytes: number): string {
  const path = join(work, name);
  execFileSync(python, [REFERENCE, 'build', path, String(bytes)]);
  return path;
}

const kitFont = (path: string) => {
  const bytes = readFileSync(path);
  return {
    id: `${path}#0`,
    family: 'Bench',
    style: 'Regular',
    postscriptName: 'Bench-Regular',
    format: 'ttf',
    axes: [{ tag: 'wght' }, { tag: 'wdth' }],
    loadBlob: async () => new Blob([bytes]),
  };
};

async function main() {
  try {
    const flex = robotoFlex();
    const axes = { wght: 700, wdth: 80, opsz: 40 };
    const source = readFileSync(flex);
    console.log(`Roboto Flex: ${(source.length / 1024).toFixed(0)} KiB, 269 glyphs, 13 axes; location ${JSON.stringify(axes)}`);
    const ours = await timeOurs(20, () => instanceVariableFont(source, axes));
    report('instance Roboto Flex', ours, timeTheirs('instance', flex, axes, 5), 0.1);

    for (const [label, size, runs] of [['1 MB', 1 << 20, 5], ['10 MB', 10 << 20, 2]] as const) {
      const path = syntheticFont(`bench-${label.replace(' ', '')}.ttf`, size);
      const recipe = { tracking: 0.02, axis: { wght: 650, wdth: 120 }, savedAt: Date.now() };
      const font = kitFont(path);
      const probe = await buildExportKitBytes({ font, recipe });
      if (!probe.vfInstanced || !probe.trackingBaked) throw new Error(`the ${label} font was not fully baked`);
      const mine = await timeOurs(runs, () => buildExportKit({ font, recipe }));
      const theirs = timeTheirs('kit', path, recipe.axis, runs);
      report(`kit end to end, ${label} font (${(statSync(path).size / 1048576).toFixed(1)} MiB)`, mine, theirs);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

await main();
