// Undo labels for dial changes, and the easing of the dials on screen.
import { DIALS, formatParam } from '../letters/params';
import { PRESETS } from '../letters/presets';
import type { DialKey, GlyphParams } from '../types';

export interface DialChangeLabel {
  label: string;
  key?: string;
}

const sameDials = (a: GlyphParams, b: GlyphParams) => DIALS.every((d) => Math.abs(a[d.key] - b[d.key]) < 1e-9) && a.terminal === b.terminal;

export function dialChangeLabel(before: GlyphParams, after: GlyphParams): DialChangeLabel {
  const preset = PRESETS.find((p) => sameDials(p.params, after));
  const changed = DIALS.filter((d) => Math.abs(before[d.key] - after[d.key]) > 1e-9);
  const terminal = before.terminal !== after.terminal;
  if (changed.length === 1 && !terminal) {
    const d = changed[0];
    return { label: `${d.label} ${formatParam(d.key, before[d.key])} → ${formatParam(d.key, after[d.key])}`, key: `dial:${d.key}` };
  }
  if (changed.length === 0 && terminal) return { label: `terminal ${after.terminal}`, key: 'dial:terminal' };
  if (preset) return { label: `preset ${preset.label}` };
  return { label: `${changed.length} dials${terminal ? ' and terminal' : ''}` };
}

/** 1 − (1 − t)³ */
export const easeOutCubic = (t: number): number => 1 - (1 - t) ** 3;

/** The dials shown at time t (0…1) of a move; the terminal switches halfway. */
export function dialsBetween(from: GlyphParams, to: GlyphParams, t: number): GlyphParams {
  const k = easeOutCubic(Math.min(1, Math.max(0, t)));
  const out = { ...to };
  for (const d of DIALS) out[d.key as DialKey] = from[d.key] + (to[d.key] - from[d.key]) * k;
  out.terminal = t < 0.5 ? from.terminal : to.terminal;
  return out;
}
