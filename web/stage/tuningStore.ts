// The page's shared tuning store: the wordmark's ink, its current text and the saved swatches.
// Ink and swatches are written through to local storage at once; storage failures are ignored.
import { cleanSwatchName } from '../color/facts';
import { isNormalizedHex, normalizeHex } from '../color/hex';
import { isRecord, localStore, type LocalStore } from '../app/storage';

export const HERO_INK_KEY = 'typestead.hero-ink';
export const SWATCHES_KEY = 'typestead.swatches';

export type SwatchKind = 'spot' | 'process';

export interface Swatch {
  hex: string;
  name: string;
  kind: SwatchKind;
}

export interface TuningState {
  heroInk: string | null;
  heroWord: string;
  swatches: readonly Swatch[];
}

export interface TuningStore {
  getState(): TuningState;
  subscribe(listener: () => void): () => void;
  setHeroInk(hex: string | null): void;
  setHeroWord(text: string): void;
  addSwatch(swatch: Swatch): void;
  updateSwatch(index: number, changes: Partial<Swatch>): void;
  removeSwatch(index: number): void;
}

function cleanSwatch(value: unknown): Swatch | null {
  if (!isRecord(value)) return null;
  const hex = normalizeHex(value.hex);
  if (!hex) return null;
  return { hex, name: cleanSwatchName(value.name), kind: value.kind === 'process' ? 'process' : 'spot' };
}

/** A stored swatch: a parsable colour, a name and a kind; names are cleaned on read. */
const isStoredSwatch = (value: unknown): value is Swatch => cleanSwatch(value) !== null;
const isStoredInk = (value: unknown): value is string => isNormalizedHex(value);

export function createTuningStore(store: LocalStore = localStore): TuningStore {
  let state: TuningState = {
    heroInk: normalizeHex(store.readValue<string | null>(HERO_INK_KEY, isStoredInk, null)),
    heroWord: '',
    swatches: store.readList(SWATCHES_KEY, isStoredSwatch).map((s) => cleanSwatch(s)!),
  };
  const listeners = new Set<() => void>();
  const commit = (next: Partial<TuningState>) => {
    state = { ...state, ...next };
    listeners.forEach((l) => l());
  };
  // Storage that refuses a write leaves the change for this session only.
  const setSwatches = (swatches: Swatch[]) => {
    commit({ swatches });
    store.writeList(SWATCHES_KEY, swatches, isStoredSwatch);
  };
  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setHeroInk(hex) {
      const heroInk = hex === null ? null : normalizeHex(hex);
      if (heroInk === state.heroInk) return;
      commit({ heroInk });
      if (heroInk === null) store.remove(HERO_INK_KEY);
      else store.writeValue(HERO_INK_KEY, heroInk, isStoredInk);
    },
    setHeroWord(heroWord) {
      if (heroWord !== state.heroWord) commit({ heroWord });
    },
    addSwatch(swatch) {
      const clean = cleanSwatch(swatch);
      if (clean) setSwatches([...state.swatches, clean]);
    },
    updateSwatch(index, changes) {
      const current = state.swatches[index];
      if (!current) return;
      const next = cleanSwatch({ ...current, ...changes });
      if (!next) return;
      setSwatches(state.swatches.map((s, i) => (i === index ? next : s)));
    },
    removeSwatch(index) {
      if (index < 0 || index >= state.swatches.length) return;
      setSwatches(state.swatches.filter((_, i) => i !== index));
    },
  };
}

/** The page's tuning store. */
export const tuningStore = createTuningStore();
