// Parameter moves proposed by the design service, applied to a parameter set. Moves that cannot be
// applied are reported back, never thrown.
import type { DialKey, GlyphParams, Terminal } from '../types';
import { clampParams, dialSpec, isDialKey, TERMINALS } from './params';
import { presetFromText } from './presets';

export interface ParamMove {
  axis?: unknown;
  direction?: unknown;
  amount?: unknown;
  value?: unknown;
}

export type ChangeValue = number | Terminal;

export interface ParamChange {
  axis: string;
  from: ChangeValue;
  to: ChangeValue;
}

export interface MovesResult {
  params: GlyphParams;
  changes: ParamChange[];
  ignored: string[];
}

const STEPS_BY_AMOUNT: Record<string, number> = { slight: 1, some: 2, strong: 4 };

/** Words that name the absence of serifs: "sans-serif" contains "serif" but means flat ends. */
const NO_SERIFS = /\b(sans|no|without|non)[\s-]*serifs?\b|\bserifless\b|\bunserifed\b/;

/** A set value is a finite number or text that is one; null, "", true and words are not. */
function setValue(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value.trim());
    return Number.isFinite(n) ? n : null;
  }
  return null;
}

function roundTo(value: number, step: number): number {
  // Round in step units, then trim the float noise that multiplying back leaves.
  return Number((Math.round(value / step) * step).toFixed(10));
}

export function applyMoves(params: Partial<GlyphParams> | null | undefined, moves: readonly ParamMove[] | null | undefined): MovesResult {
  let current = clampParams(params);
  const raw: ParamChange[] = [];
  const ignored: string[] = [];

  for (const move of moves ?? []) {
    const axis = typeof move?.axis === 'string' ? move.axis : '';
    const value = move?.value;
    if (axis === 'preset') {
      const found = presetFromText(String(value ?? ''));
      if (!found) {
        ignored.push(`preset:${String(value)}`);
        continue;
      }
      const next = clampParams(found.params);
      for (const key of Object.keys(next) as Array<keyof GlyphParams>) {
        raw.push({ axis: key, from: current[key], to: next[key] });
      }
      current = next;
    } else if (axis === 'terminal') {
      const text = String(value ?? '').toLowerCase();
      const found = NO_SERIFS.test(text) ? TERMINALS.find((t) => t.id === 'flat') : TERMINALS.find((t) => t.id === text || text.includes(t.id));
      if (!found) {
        ignored.push(`terminal:${String(value)}`);
        continue;
      }
      raw.push({ axis, from: current.terminal, to: found.id });
      current = { ...current, terminal: found.id };
    } else if (isDialKey(axis)) {
      const key: DialKey = axis;
      const spec = dialSpec(key);
      let next: number;
      if (move.direction === 'set') {
        const wanted = setValue(value);
        if (wanted === null) {
          ignored.push(`${axis}:set:${String(value)}`);
          continue;
        }
        next = wanted;
      } else if (move.direction === 'up' || move.direction === 'down') {
        const steps = STEPS_BY_AMOUNT[String(move.amount)] ?? STEPS_BY_AMOUNT.some;
        next = current[key] + (move.direction === 'up' ? 1 : -1) * spec.step * steps;
      } else {
        ignored.push(axis);
        continue;
      }
      next = roundTo(Math.min(spec.max, Math.max(spec.min, next)), spec.fineStep);
      raw.push({ axis, from: current[key], to: next });
      current = { ...current, [key]: next };
    } else {
      ignored.push(axis || '(empty)');
    }
  }

  return { params: clampParams(current), changes: mergeChanges(raw), ignored };
}

/** One change per axis: where it started and where it ended; round trips drop out. */
function mergeChanges(raw: ParamChange[]): ParamChange[] {
  const merged = new Map<string, ParamChange>();
  for (const c of raw) {
    const seen = merged.get(c.axis);
    if (seen) seen.to = c.to;
    else merged.set(c.axis, { ...c });
  }
  return [...merged.values()].filter((c) => c.from !== c.to);
}
