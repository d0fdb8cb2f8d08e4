// Measures pair kerning with the page's own text engine, so the answer is what the user sees and
// works for faces known only by name. Ligatures and contextual alternates are switched off (a
// ligature would count as kerning); kerning stays on. All pairs are laid out in one pass.
import { nudgedSpacing } from '../wordmarkText';
import type { PairToMeasure } from './rules';

export const MEASURE_SIZE = 200;

const HOST_STYLE = [
  'position:absolute',
  'left:-100000px',
  'top:0',
  'visibility:hidden',
  'pointer-events:none',
  'white-space:pre',
  `font-size:${MEASURE_SIZE}px`,
  'letter-spacing:0',
  'word-spacing:0',
  'font-kerning:normal',
  'font-variant-ligatures:none',
  'font-feature-settings:"liga" 0, "clig" 0, "dlig" 0, "calt" 0',
  'font-synthesis:none',
].join(';');

let host: HTMLDivElement | null = null;

function measureHost(doc: Document): HTMLDivElement {
  if (!host || host.ownerDocument !== doc || !host.isConnected) {
    host = doc.createElement('div');
    host.setAttribute('aria-hidden', 'true');
    host.style.cssText = HOST_STYLE;
    doc.body.appendChild(host);
  }
  return host;
}

/** Kerning of each pair in em: (width(ab) − width(a) − width(b)) / size, in the given CSS family. */
export function measurePairs(fontFamily: string, pairs: readonly Pick<PairToMeasure, 'left' | 'right'>[], doc: Document = document): number[] {
  if (pairs.length === 0) return [];
  const root = measureHost(doc);
  root.style.fontFamily = `${fontFamily}, sans-serif`;
  const texts = new Map<string, HTMLSpanElement>();
  const span = (text: string) => {
    let el = texts.get(text);
    if (!el) {
      el = doc.createElement('span');
      el.textContent = text;
      texts.set(text, el);
    }
    return el;
  };
  for (const p of pairs) {
    span(p.left);
    span(p.right);
    span(p.left + p.right);
  }
  // Each span on its own line, so no kerning reaches across spans.
  root.replaceChildren(...[...texts.values()].flatMap((el) => [el, doc.createElement('br')]));
  const widths = new Map<string, number>();
  for (const [text, el] of texts) widths.set(text, el.getBoundingClientRect().width);
  root.replaceChildren();
  return pairs.map((p) => (widths.get(p.left + p.right)! - widths.get(p.left)! - widths.get(p.right)!) / MEASURE_SIZE);
}

export interface NudgedPair {
  left: string;
  right: string;
  /** Extra spacing after the left character, in em. */
  nudge: number;
}

/**
 * Kerning of each pair in em as the wordmark draws it with a nudge: the left character alone in a
 * span carrying the nudge as letter spacing, then the right one. Whatever the engine does at the
 * span's edge (kerning kept or lost) is in the answer.
 */
export function measureNudgedPairs(fontFamily: string, pairs: readonly NudgedPair[], doc: Document = document): number[] {
  if (pairs.length === 0) return [];
  const root = measureHost(doc);
  root.style.fontFamily = `${fontFamily}, sans-serif`;
  const line = (...parts: Node[]) => {
    const el = doc.createElement('span');
    el.append(...parts);
    return el;
  };
  const rows = pairs.map((p) => {
    const left = doc.createElement('span');
    left.style.letterSpacing = nudgedSpacing(0, p.nudge);
    left.textContent = p.left;
    return [line(left, doc.createTextNode(p.right)), line(doc.createTextNode(p.left)), line(doc.createTextNode(p.right))];
  });
  root.replaceChildren(...rows.flat().flatMap((el) => [el, doc.createElement('br')]));
  const answers = rows.map(([pair, a, b]) => (pair.getBoundingClientRect().width - a.getBoundingClientRect().width - b.getBoundingClientRect().width) / MEASURE_SIZE);
  root.replaceChildren();
  return answers;
}

/**
 * The letter spacing that draws each nudge on top of its pair's own kerning. An engine that shapes
 * the nudged span apart from its neighbour drops the font's kerning at the span's edge (Chromium
 * does); the spacing then carries that kerning too, so the pair lands where the kit's font puts it.
 * Without layout (no widths) the nudges are returned as they are.
 */
export function drawnNudges(fontFamily: string, nudges: Record<string, number>, doc: Document = document): Record<string, number> {
  const keys = Object.keys(nudges);
  if (keys.length === 0) return nudges;
  const pairs = keys.map((key) => {
    const [left, right] = Array.from(key);
    return { left, right, nudge: nudges[key] };
  });
  if (!laidOut(fontFamily, doc)) return nudges;
  const own = measurePairs(fontFamily, pairs, doc);
  const drawn = measureNudgedPairs(fontFamily, pairs, doc);
  const out: Record<string, number> = {};
  keys.forEach((key, i) => {
    const lost = own[i] - (drawn[i] - nudges[key]);
    out[key] = Number.isFinite(lost) && Math.abs(lost) >= 0.0005 ? Math.round((nudges[key] + lost) * 10000) / 10000 : nudges[key];
  });
  return out;
}

/** Whether the document lays text out at all (a DOM without layout answers 0 for every width). */
function laidOut(fontFamily: string, doc: Document): boolean {
  const root = measureHost(doc);
  root.style.fontFamily = `${fontFamily}, sans-serif`;
  root.textContent = 'x';
  const width = root.getBoundingClientRect().width;
  root.replaceChildren();
  return width > 0;
}
