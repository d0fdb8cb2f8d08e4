// Measures pair kerning with the page's own text engine, so the answer is what the user sees and
// works for faces known only by name. Ligatures and contextual alternates are switched off (a
// ligature would count as kerning); kerning stays on. All pairs are laid out in one pass.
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
export function measurePairs(fontFamily: string, pairs: readonly PairToMeasure[], doc: Document = document): number[] {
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
