// Writes proof sheets of the letter engine as PNG files: every supported letter for each preset
// (and, with --extremes, for every dial extreme), rendered by headless Chromium.
//   node scripts/glyph-proof/render.mjs [--out DIR] [--extremes] [--only NAME] [--letters ABC]
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const here = import.meta.dirname;
const web = path.resolve(here, '../../web');
const require = createRequire(path.join(web, 'package.json'));

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const out = path.resolve(option('--out') ?? path.resolve(here, '../../build/glyph-proof'));
const only = option('--only');
const letters = option('--letters');

const vite = await import(require.resolve('vite'));
const { module: sheets } = await vite.runnerImport(path.join(here, 'sheet.ts'), {
  root: web,
  configFile: false,
  logLevel: 'error',
});
const { chromium } = require('playwright-core');

mkdirSync(out, { recursive: true });
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
});
try {
  const page = await browser.newPage();
  const sets = sheets.proofSets(args.includes('--extremes')).filter((s) => !only || s.name === only);
  if (sets.length === 0) throw new Error(`no proof set is called ${only}`);
  for (const set of sets) {
    const svg = sheets.proofSheet(set.name, set.params, letters ? { letters: [...letters], columns: Math.min(12, letters.length), cell: Number(process.env.PROOF_CELL ?? 160) } : {});
    await page.setContent(`<!doctype html><html><body style="margin:0;background:#f8f4ec">${svg}</body></html>`);
    const file = path.join(out, `${set.name.replace(/[^a-z0-9=-]+/gi, '_')}.png`);
    await (await page.$('svg')).screenshot({ path: file });
    console.log(file);
  }
} finally {
  await browser.close();
}
