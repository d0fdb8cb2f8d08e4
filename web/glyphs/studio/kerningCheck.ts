// Kerning that survives: every pair the studio wrote is measured as text layout sets it, and counted
// when the pair's advance differs from its two letters' advances by the value written. The work is
// cut into slices of a few milliseconds so the page keeps painting, reports progress and can stop.

/** The advance of a text in em, as some text layout sets it. */
export type Measure = (text: string) => number | Promise<number>;

export interface KerningVerdict {
  came: number;
  total: number;
  /** The first pairs that did not come through, for the tooltip. */
  missing: string[];
}

export class KerningCheckStopped extends Error {
  constructor() {
    super('kerning check stopped');
    this.name = 'KerningCheckStopped';
  }
}

const SLICE_MS = 8;
const MISSING_SHOWN = 12;

/**
 * `pairs`: [pair, value in font units]. A pair came through when the measured kerning is within
 * one and a half font units of what was written (layout rounds advances to the pixel or unit).
 */
export async function checkKerning(
  measure: Measure,
  pairs: readonly (readonly [string, number])[],
  unitsPerEm: number,
  options: { signal?: AbortSignal; onProgress?(done: number, total: number): void } = {},
): Promise<KerningVerdict> {
  const single = new Map<string, number>();
  const advance = async (ch: string) => {
    let v = single.get(ch);
    if (v === undefined) {
      v = await measure(ch);
      single.set(ch, v);
    }
    return v;
  };
  const tolerance = 1.5 / unitsPerEm;
  let came = 0;
  const missing: string[] = [];
  let sliceStart = performance.now();
  for (let i = 0; i < pairs.length; i++) {
    if (options.signal?.aborted) throw new KerningCheckStopped();
    const [pair, value] = pairs[i];
    const [a, b] = [...pair];
    const kern = (await measure(pair)) - (await advance(a)) - (await advance(b));
    if (Math.abs(kern - value / unitsPerEm) <= tolerance) came++;
    else if (missing.length < MISSING_SHOWN) missing.push(pair);
    if (performance.now() - sliceStart > SLICE_MS) {
      options.onProgress?.(i + 1, pairs.length);
      await new Promise((r) => setTimeout(r, 0));
      sliceStart = performance.now();
    }
  }
  options.onProgress?.(pairs.length, pairs.length);
  return { came, total: pairs.length, missing };
}

/** The page's own text layout: a canvas measuring in a registered face with kerning on. */
export function canvasMeasure(family: string): Measure {
  const ctx = document.createElement('canvas').getContext('2d');
  if (!ctx) throw new Error('no canvas to measure text with');
  const SIZE = 1000;
  ctx.font = `${SIZE}px "${family}"`;
  if ('fontKerning' in ctx) ctx.fontKerning = 'normal';
  return (text) => ctx.measureText(text).width / SIZE;
}

export function verdictText(v: KerningVerdict): string {
  if (v.total === 0) return 'kerning: no pairs in this font';
  if (v.came === v.total) return `kerning checked by shaping: all ${v.total} pairs came through`;
  return `kerning checked by shaping: ${v.came} of ${v.total} pairs came through`;
}
