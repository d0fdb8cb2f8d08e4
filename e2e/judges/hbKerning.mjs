// HarfBuzz as the judge of pair kerning: hb-shape with ligatures and contextual alternates off,
// the way the page measures, answering (advance(ab) − advance(a) − advance(b)) / units per em.
import { execFileSync } from 'node:child_process';

const FEATURES = '-liga,-clig,-calt,-dlig';

function advance(font, text, variations) {
  const args = [`--features=${FEATURES}`, '--output-format=json', '--no-glyph-names'];
  if (variations) args.push(`--variations=${variations}`);
  const glyphs = JSON.parse(execFileSync('hb-shape', [...args, font, text]).toString());
  return glyphs.reduce((sum, g) => sum + g.ax, 0);
}

export function unitsPerEm(font) {
  const out = execFileSync('/usr/bin/python3', ['-c', 'import sys; from fontTools.ttLib import TTFont; print(TTFont(sys.argv[1])["head"].unitsPerEm)', font]);
  return Number(out.toString().trim());
}

/** Kerning of the pair in em, as HarfBuzz shapes it (variations like "wght=700"). */
export function hbKerning(font, pair, variations = '') {
  const [a, b] = Array.from(pair);
  const upem = unitsPerEm(font);
  return (advance(font, pair, variations) - advance(font, a, variations) - advance(font, b, variations)) / upem;
}

/** Advance of a text in em, as HarfBuzz shapes it. */
export function hbAdvance(font, text, variations = '') {
  return advance(font, text, variations) / unitsPerEm(font);
}
