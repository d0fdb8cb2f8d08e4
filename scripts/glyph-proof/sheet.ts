// Proof sheets: every supported letter of one parameter set, outlined and merged exactly as the
// font build sees them, drawn as SVG on the work-area guides.
import { constructLetter, supportedLetters } from '../../web/glyphs/letters/construct';
import { letterInk } from '../../web/glyphs/letters/ink';
import { metricsFor, clampParams } from '../../web/glyphs/letters/params';
import { extremeSweep, presetSweep } from '../../web/glyphs/letters/param-sweep';
import type { GlyphParams } from '../../web/glyphs/types';

export interface SheetOptions {
  letters?: string[];
  columns?: number;
  cell?: number;
}

const escape = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');

function letterCell(letter: string, params: GlyphParams): string {
  const m = metricsFor(clampParams(params));
  const ink = letterInk(constructLetter(letter, params).strokes);
  const path = ink.map((poly) => `M${poly.map((p) => `${p.x.toFixed(5)} ${p.y.toFixed(5)}`).join('L')}Z`).join('');
  const guides = [m.yAsc, m.yCap, m.yX, m.yBase, m.yDesc]
    .map((y) => `<line x1="0" x2="1" y1="${y}" y2="${y}" stroke="#9cc3e8" stroke-width="0.003"/>`)
    .join('');
  return (
    `<rect width="1" height="1" fill="#fff" stroke="#d8d2c4" stroke-width="0.004"/>${guides}` +
    `<path d="${path}" fill="#111" fill-rule="nonzero"/>` +
    `<text x="0.03" y="0.07" font-family="monospace" font-size="0.06" fill="#ee4d3a">${escape(letter)}</text>`
  );
}

/** One sheet as an SVG document. */
export function proofSheet(title: string, params: GlyphParams, options: SheetOptions = {}): string {
  const letters = options.letters ?? supportedLetters();
  const columns = options.columns ?? 16;
  const cell = options.cell ?? 110;
  const rows = Math.ceil(letters.length / columns);
  const head = 34;
  const cells = letters
    .map((letter, i) => {
      const x = (i % columns) * cell;
      const y = Math.floor(i / columns) * cell + head;
      return `<g transform="translate(${x} ${y}) scale(${cell})">${letterCell(letter, params)}</g>`;
    })
    .join('');
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" width="${columns * cell}" height="${rows * cell + head}">` +
    `<rect width="100%" height="100%" fill="#f8f4ec"/>` +
    `<text x="10" y="23" font-family="sans-serif" font-size="18" fill="#111">${escape(title)}</text>${cells}</svg>`
  );
}

/** The sheets a proof run writes: one per preset, and the dial extremes when asked. */
export function proofSets(withExtremes: boolean): Array<{ name: string; params: GlyphParams }> {
  return withExtremes ? [...presetSweep(), ...extremeSweep()] : presetSweep();
}
