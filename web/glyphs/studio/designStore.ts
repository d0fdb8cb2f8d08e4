// One typeface's design record in local storage: eleven kinds under "typestead.glyph-{kind}.{name}",
// name being the bound font's PostScript name or "__unbound". Read and written only through the
// page's shared store; a damaged entry reads as its default and is never silently written over.
import { isRecord, localStore, type LocalStore, type WriteResult } from '../../app/storage';
import { clampParams } from '../letters/params';
import { normaliseSpacing, type ManualBearings, type SpacingDials } from '../spacing';
import { cleanStrokesByLetter } from '../strokes/clean';
import type { GlyphParams, Stroke } from '../types';

export const DESIGN_KINDS = ['strokes', 'refined', 'family', 'params', 'turns', 'origin', 'keep', 'overrides', 'spacing', 'pairs', 'metrics'] as const;
export type DesignKind = (typeof DESIGN_KINDS)[number];
export const UNBOUND = '__unbound';
export const FAMILY_MAX = 48;

export type Origin = 'hand' | 'generated';

export interface StrokeAdjustment {
  hidden?: boolean;
  widthScale?: number;
  dx?: number;
  dy?: number;
}
export type Overrides = Record<string, Record<string, StrokeAdjustment>>;

export interface Design {
  strokes: Record<string, Stroke[]>;
  /** Kept exactly as stored: the refinement service owns its shape. */
  refined: Record<string, unknown>;
  family: string;
  params: GlyphParams | null;
  /** Kept as stored, apart from turns that were still pending when saved. */
  turns: unknown[];
  origin: Record<string, Origin>;
  keep: string[];
  overrides: Overrides;
  spacing: SpacingDials;
  pairs: Record<string, number>;
  metrics: Record<string, ManualBearings>;
}

export interface LoadedDesign {
  design: Design;
  /** The stored strokes could not be read: a copy was kept and they must not be written over. */
  strokesUnreadable: boolean;
}

export const designKey = (kind: DesignKind, name: string): string => `typestead.glyph-${kind}.${name || UNBOUND}`;

/** A canvas of 720 px with the work square (576 px) at 72 px: how old designs stored strokes. */
const PIXEL_CANVAS = { offset: 72, side: 576 };
const INTERRUPTED = { code: 'interrupted', message: 'This answer was interrupted before it finished.' };

/** A letter's strokes in work-area units: a list stored in canvas pixels is converted. */
export function normaliseLetter(strokes: readonly Stroke[]): Stroke[] {
  const inPixels = strokes.some((s) => s.size > 1 || s.points.some((p) => Math.abs(p.x) > 2 || Math.abs(p.y) > 2));
  if (!inPixels) return strokes.map((s) => s);
  const { offset, side } = PIXEL_CANVAS;
  return strokes.map((s) => ({
    ...s,
    size: s.size > 1 ? s.size / side : s.size,
    points: s.points.map((p) => ({ ...p, x: (p.x - offset) / side, y: (p.y - offset) / side })),
  }));
}

function parsed(store: LocalStore, key: string): { ok: true; value: unknown } | { ok: false } | null {
  const raw = store.readText(key);
  if (raw === null) return null;
  try {
    return { ok: true, value: JSON.parse(raw) };
  } catch {
    return { ok: false };
  }
}

function readRecord<T>(store: LocalStore, key: string, accept: (v: unknown) => v is T, fallback: T): T {
  const p = parsed(store, key);
  return p && p.ok && accept(p.value) ? p.value : fallback;
}

const isOrigin = (v: unknown): v is Record<string, Origin> => isRecord(v) && Object.values(v).every((o) => o === 'hand' || o === 'generated');
const isStringList = (v: unknown): v is string[] => Array.isArray(v) && v.every((s) => typeof s === 'string');
const isNumbers = (v: unknown): v is Record<string, number> => isRecord(v) && Object.values(v).every((n) => typeof n === 'number' && Number.isFinite(n));
const isAnyRecord = (v: unknown): v is Record<string, never> => isRecord(v);
const isList = (v: unknown): v is unknown[] => Array.isArray(v);

function finishTurns(turns: unknown[]): unknown[] {
  return turns.map((t) => (isRecord(t) && t.pending === true ? { ...t, pending: false, problem: INTERRUPTED } : t));
}

export function loadDesign(name: string, store: LocalStore = localStore): LoadedDesign {
  const key = (kind: DesignKind) => designKey(kind, name);
  let strokesUnreadable = false;
  let strokes: Record<string, Stroke[]> = {};
  const stored = parsed(store, key('strokes'));
  if (stored && (!stored.ok || !isRecord(stored.value))) {
    strokesUnreadable = true;
    store.writeText(`${key('strokes')}.bak`, store.readText(key('strokes')) ?? '');
  } else if (stored && stored.ok) {
    const raw = stored.value as Record<string, unknown>;
    const pixelsConverted: Record<string, unknown> = {};
    for (const [letter, list] of Object.entries(raw)) {
      const usable = Array.isArray(list) ? list.filter((s) => isRecord(s) && Array.isArray(s.points) && typeof s.size === 'number') : [];
      pixelsConverted[letter] = normaliseLetter(usable as Stroke[]);
    }
    strokes = cleanStrokesByLetter(pixelsConverted);
  }
  const params = parsed(store, key('params'));
  const family = (store.readText(key('family')) ?? '').slice(0, FAMILY_MAX);
  return {
    strokesUnreadable,
    design: {
      strokes,
      refined: readRecord(store, key('refined'), isAnyRecord, {}),
      family,
      params: params && params.ok && isRecord(params.value) ? clampParams(params.value) : null,
      turns: finishTurns(readRecord(store, key('turns'), isList, [])),
      origin: readRecord(store, key('origin'), isOrigin, {}),
      keep: readRecord(store, key('keep'), isStringList, []),
      overrides: readRecord(store, key('overrides'), isAnyRecord, {}) as Overrides,
      spacing: normaliseSpacing(readRecord(store, key('spacing'), isAnyRecord, {})),
      pairs: readRecord(store, key('pairs'), isNumbers, {}),
      metrics: readRecord(store, key('metrics'), isAnyRecord, {}) as Record<string, ManualBearings>,
    },
  };
}

/** Letters whose origin is "generated" are rebuilt from the dials and never written. */
export function strokesToStore(strokes: Record<string, Stroke[]>, origin: Record<string, Origin>): Record<string, Stroke[]> {
  return Object.fromEntries(Object.entries(strokes).filter(([letter, list]) => origin[letter] !== 'generated' && list.length > 0));
}

const anything = (v: unknown): v is unknown => v !== undefined;

/** Writes one kind; the family is plain text and is removed when blank. */
export function saveKind(name: string, kind: DesignKind, value: unknown, store: LocalStore = localStore): WriteResult {
  const key = designKey(kind, name);
  if (kind === 'family') {
    const text = String(value ?? '').trim().slice(0, FAMILY_MAX);
    return text ? store.writeText(key, text) : store.remove(key);
  }
  return store.writeValue(key, value, anything);
}

/** The raw stored texts of the kinds that exist: what a history entry keeps. */
export function snapshotOf(name: string, store: LocalStore = localStore): Partial<Record<DesignKind, string>> {
  const out: Partial<Record<DesignKind, string>> = {};
  for (const kind of DESIGN_KINDS) {
    const text = store.readText(designKey(kind, name));
    if (text !== null) out[kind] = text;
  }
  return out;
}

const MEANINGFUL: readonly DesignKind[] = ['strokes', 'family', 'pairs', 'metrics', 'overrides', 'params'];

export function isEmptySnapshot(snapshot: Partial<Record<DesignKind, string>>): boolean {
  return MEANINGFUL.every((kind) => {
    const text = (snapshot[kind] ?? '').trim();
    return text === '' || text === '{}' || text === '[]' || text === 'null';
  });
}

/**
 * Writes a snapshot back to the eleven keys, removing kinds it lacks. All or nothing: when a write
 * fails, every key is put back as it was.
 */
export function restoreSnapshot(name: string, snapshot: Partial<Record<DesignKind, string>>, store: LocalStore = localStore): WriteResult {
  const before = snapshotOf(name, store);
  const apply = (from: Partial<Record<DesignKind, string>>): WriteResult => {
    for (const kind of DESIGN_KINDS) {
      const key = designKey(kind, name);
      const text = from[kind];
      const result = text === undefined ? store.remove(key) : store.writeText(key, text);
      if (!result.ok) return result;
    }
    return { ok: true };
  };
  const result = apply(snapshot);
  if (!result.ok) apply(before);
  return result;
}

export function removeDesign(name: string, store: LocalStore = localStore): WriteResult {
  for (const kind of DESIGN_KINDS) {
    const result = store.remove(designKey(kind, name));
    if (!result.ok) return result;
  }
  return { ok: true };
}
