// Benchmark of the studio's TrueType writer. The reference, run side by side in the same run, is
// fontTools' fontBuilder writing the same glyphs (contours, metrics, cmap, kerning) from the same
// data; the ratio is our time over theirs. Beside it: the whole build of the full letter set from
// the dials (outline, fit, space, write), and the stored bytes of one hand-drawn letter.
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { buildFontFromStudio, buildGlyph } from '../web/glyphs/build/studioFont';
import { writeTrueType, type FontGlyph, type KerningPair } from '../web/glyphs/build/truetype';
import { constructLetter, supportedLetters } from '../web/glyphs/letters/construct';
import { presetById } from '../web/glyphs/letters/presets';
import { fitDesign } from '../web/glyphs/spacing';
import { cleanStroke } from '../web/glyphs/strokes/clean';
import { timeOf } from './timing';

const MIN_TIME_MS = Number(process.env.BENCH_MIN_MS ?? 400);
const out = process.argv[2];
const python = process.argv[3] ?? 'python3';

// The glyphs of a real full-set build, read back from our own font through the writer's input.
const params = presetById('modern-serif')!.params;
const strokesByLetter = Object.fromEntries(supportedLetters().map((l) => [l, constructLetter(l, params).strokes]));
const captured: { glyphs: FontGlyph[]; kerning: KerningPair[] } = { glyphs: [], kerning: [] };
const fullBuild = timeOf(() => buildFontFromStudio({ strokesByLetter, family: 'Bench', params, spacing: {} }), MIN_TIME_MS);

// The writer's input, rebuilt the way the build makes it (glyph contours and pairs), then timed alone.
const fit = fitDesign(strokesByLetter, params, {});
for (const letter of Object.keys(strokesByLetter).sort((a, b) => a.codePointAt(0)! - b.codePointAt(0)!)) {
  const g = buildGlyph(letter, strokesByLetter[letter], fit.fits[letter], fit.yMid, 1024, true).glyph;
  if (g) captured.glyphs.push(g);
}
captured.glyphs.unshift({ unicode: 0, contours: [], advanceWidth: 512, leftSideBearing: 0 });
for (const [pair, v] of Object.entries(fit.kern)) {
  const [l, r] = [...pair];
  if (Math.abs(v) >= 0.002) captured.kerning.push({ left: l.codePointAt(0)!, right: r.codePointAt(0)!, value: Math.round(v * 1024) });
}
const rounded = captured.glyphs.map((g) => ({ ...g, contours: g.contours.map((c) => ({ points: c.points.map((p) => ({ x: Math.round(p.x), y: Math.round(p.y), onCurve: p.onCurve })) })) }));
const ours = timeOf(() => writeTrueType({ family: 'Bench' }, rounded, captured.kerning), MIN_TIME_MS);
const input = join(out, 'glyph-font-input.json');
writeFileSync(input, JSON.stringify({ glyphs: rounded, kerning: captured.kerning }));
const reference = JSON.parse(execFileSync(python, [join(process.argv[4], 'glyph_font_reference.py'), input, String(MIN_TIME_MS)], { encoding: 'utf8', cwd: process.cwd() }));

const points = rounded.reduce((n, g) => n + g.contours.reduce((m, c) => m + c.points.length, 0), 0);
console.log(`\nTrueType writer: ${rounded.length} glyphs, ${points} points, ${captured.kerning.length} kerning pairs`);
console.log(`  ours (writeTrueType)          ${ours.toFixed(2)} ms`);
console.log(`  fontTools fontBuilder         ${reference.ms.toFixed(2)} ms`);
console.log(`  ratio (ours / reference)      ${(ours / reference.ms).toFixed(3)}×   goal ≤ 0.1×`);
console.log(`  whole full-set build from the dials: ${fullBuild.toFixed(0)} ms (${(fullBuild / reference.ms).toFixed(1)}× the reference writer alone)`);

// Stored bytes of one hand-drawn letter: a two-second stroke sampled at 120 Hz, after cleaning.
const drawn = Array.from({ length: 240 }, (_, i) => ({ x: 0.3 + 0.4 * (i / 239), y: 0.5 + 0.2 * Math.sin(i / 30) }));
const stored = JSON.stringify({ a: [cleanStroke({ points: drawn, size: 8 / 576 })] });
const raw = JSON.stringify({ a: [{ points: drawn, size: 8 / 576 }] });
console.log(`\nstored bytes per hand-drawn letter (one 240-sample stroke): ${stored.length} after thinning, ${raw.length} as sampled (${(stored.length / raw.length).toFixed(2)}×)`);
