// Instances of a variable typeface made in the page and read like any source, for the weight
// ladder. The instancer pins the font; the reader measures the stem the ladder climbs by.
import { instanceVariableFont, isInstanceable } from '../../kit/instancer';
import { readTypefaceBytes } from './fromBytes';
import type { SourceTypeface } from './readTypeface';
import type { MakeInstance, WeightInstance } from './weightInstances';

/** A source's stem in work-area units (the weight dial's measure), or null when not measured. */
export function sourceStem(source: SourceTypeface): number | null {
  const { stem, capHeight } = source.reading;
  return stem && capHeight && stem > 0 && capHeight > 0 ? (stem / capHeight) * 0.64 : null;
}

/** True when drawn weights can be made from these bytes for this source. */
export function hasDrawnWeights(source: SourceTypeface, sfnt: Uint8Array): boolean {
  return !!source.wghtAxis && sourceStem(source) !== null && isInstanceable(sfnt);
}

export function instanceMaker(sfnt: Uint8Array, family: string, letters: readonly string[]): MakeInstance {
  return async (wght: number): Promise<WeightInstance | null> => {
    const pinned = instanceVariableFont(sfnt, { wght });
    if (!pinned) return null;
    const outcome = await readTypefaceBytes(pinned.bytes, family, letters);
    if (outcome.state !== 'ready') return null;
    const stem = sourceStem(outcome.source);
    return stem === null ? null : { wght, font: outcome.source, stem };
  };
}
