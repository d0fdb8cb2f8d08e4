// Parameter sets that push the builder to its corners: every preset, each dial alone at its
// minimum and maximum, and all dials at once at either end, for every terminal. Tests and the
// proof sheets walk these.
import type { GlyphParams, Terminal } from '../types';
import { DEFAULT_PARAMS, DIALS } from './params';
import { PRESETS } from './presets';

export interface NamedParams {
  name: string;
  params: GlyphParams;
}

const TERMINAL_IDS: Terminal[] = ['flat', 'round', 'serif', 'slab'];

export function presetSweep(): NamedParams[] {
  return PRESETS.map((p) => ({ name: p.id, params: { ...p.params } }));
}

export function extremeSweep(): NamedParams[] {
  const out: NamedParams[] = [];
  for (const terminal of TERMINAL_IDS) {
    const base = { ...DEFAULT_PARAMS, terminal };
    for (const d of DIALS) {
      out.push({ name: `${terminal} ${d.key}=min`, params: { ...base, [d.key]: d.min } });
      out.push({ name: `${terminal} ${d.key}=max`, params: { ...base, [d.key]: d.max } });
    }
    const all = (end: 'min' | 'max') =>
      Object.fromEntries(DIALS.map((d) => [d.key, d[end]])) as Omit<GlyphParams, 'terminal'>;
    out.push({ name: `${terminal} all=min`, params: { ...all('min'), terminal } });
    out.push({ name: `${terminal} all=max`, params: { ...all('max'), terminal } });
    // Heaviest and lightest pen on the narrowest and widest bodies.
    out.push({ name: `${terminal} heavy-narrow`, params: { ...base, weight: 0.24, width: 0.65, xHeight: 0.82, contrast: 1, aperture: 0 } });
    out.push({ name: `${terminal} light-wide-hairline`, params: { ...base, weight: 0.035, width: 1.4, contrast: 10, penAngle: 45, slant: 22 } });
  }
  return out;
}
