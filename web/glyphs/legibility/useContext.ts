// Where the typeface is going to be read, stored for every design: body text, a poster, a sign or
// a screen, each with its sizes. An unknown or damaged value reads as body text.
import { isRecord, localStore, type LocalStore, type WriteResult } from '../../app/storage';
import type { UseContext } from './contextFindings';

export const USE_CONTEXT_KEY = 'typestead.glyph-use';

export type UseKind = UseContext['kind'];

export interface UseField {
  key: string;
  label: string;
  step: number;
  unit: string;
}

export const USE_KINDS: readonly { kind: UseKind; label: string; defaults: UseContext; fields: readonly UseField[] }[] = [
  {
    kind: 'body',
    label: 'body text',
    defaults: { kind: 'body', pt: 10, cm: 40 },
    fields: [
      { key: 'pt', label: 'size', step: 0.5, unit: 'pt' },
      { key: 'cm', label: 'read from', step: 1, unit: 'cm' },
    ],
  },
  {
    kind: 'poster',
    label: 'poster',
    defaults: { kind: 'poster', pt: 72, feet: 20, caps: false },
    fields: [
      { key: 'pt', label: 'headline', step: 1, unit: 'pt' },
      { key: 'feet', label: 'read from', step: 1, unit: 'ft' },
    ],
  },
  {
    kind: 'sign',
    label: 'sign',
    defaults: { kind: 'sign', pt: 144, feet: 10 },
    fields: [
      { key: 'pt', label: 'letters', step: 1, unit: 'pt' },
      { key: 'feet', label: 'read from', step: 1, unit: 'ft' },
    ],
  },
  {
    kind: 'screen',
    label: 'screen',
    defaults: { kind: 'screen', px: 16, dpr: 1 },
    fields: [
      { key: 'px', label: 'size', step: 1, unit: 'px' },
      { key: 'dpr', label: 'screen density', step: 0.5, unit: '×' },
    ],
  },
];

const positive = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v) && v > 0;

export function isUseContext(value: unknown): value is UseContext {
  if (!isRecord(value)) return false;
  switch (value.kind) {
    case 'body':
      return positive(value.pt) && positive(value.cm);
    case 'poster':
      return positive(value.pt) && positive(value.feet) && typeof value.caps === 'boolean';
    case 'sign':
      return positive(value.pt) && positive(value.feet);
    case 'screen':
      return positive(value.px) && positive(value.dpr);
    default:
      return false;
  }
}

export const defaultsFor = (kind: UseKind): UseContext => USE_KINDS.find((k) => k.kind === kind)!.defaults;

export function readUseContext(store: LocalStore = localStore): UseContext {
  return store.readValue(USE_CONTEXT_KEY, isUseContext, defaultsFor('body'));
}

export function writeUseContext(context: UseContext, store: LocalStore = localStore): WriteResult {
  return store.writeValue(USE_CONTEXT_KEY, context, isUseContext);
}

/** The context with one number field set; a value that is not a positive finite number changes nothing. */
export function withField(context: UseContext, key: string, value: number): UseContext {
  if (!positive(value) || !(key in context) || key === 'kind' || key === 'caps') return context;
  return { ...context, [key]: value } as UseContext;
}
