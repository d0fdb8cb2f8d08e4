// The model catalogue and the state of each model, as the page sees them: normalised from the
// engine's list, held to this edition, and labelled for the picker and the status line.
import { EDITION } from '../app/edition';

export const LOCAL_MODEL_PREFIX = 'apple/';
export const LOCAL_MODEL_LABEL = 'Apple On-Device';

export type ModelTier = 'everyday' | 'best' | 'budget' | 'free' | 'local' | 'limited';
export type ModelCost = 'free' | 'free-until' | 'paid';

export interface Model {
  id: string;
  label: string;
  family: string;
  provider: string;
  tier: ModelTier;
  cost: ModelCost;
  freeUntil?: string;
  input: 'text' | 'text+image';
  supportsVision: boolean;
  recommended: boolean;
  notes?: string;
  warning?: string;
  editions: string[];
}

export interface Catalogue {
  defaultModel: string;
  edition: string;
  models: Model[];
}

export type KeyState = 'none' | 'unknown' | 'works' | 'rejected' | 'no_credits';
export type LocalState = 'ready' | 'starting' | 'unavailable';
export type ModelState = 'works' | 'needs_key' | 'key_rejected' | 'no_credits' | 'unavailable' | 'not_found' | 'starting' | 'not_checked';

export interface KeyStatus {
  state: KeyState;
  reason?: string;
  isFreeTier?: boolean;
  limitRemaining?: number | null;
  /** The engine's masked form of the saved key ("sk-or-v1-…5678"); never the key itself. */
  masked?: string;
}

export interface ModelEntry {
  state: ModelState;
  reason?: string;
  checkedAt?: string;
  lastFailure?: { at: string; reason?: string };
}

export interface ModelStatus {
  key: KeyStatus;
  local: { state: LocalState; reason?: string };
  models: Record<string, ModelEntry>;
  checkedAt: string;
  estimated: boolean;
}

const TIERS: readonly ModelTier[] = ['everyday', 'best', 'budget', 'free', 'local', 'limited'];
const COSTS: readonly ModelCost[] = ['free', 'free-until', 'paid'];
const MODEL_STATES: readonly ModelState[] = ['works', 'needs_key', 'key_rejected', 'no_credits', 'unavailable', 'not_found', 'starting', 'not_checked'];

export function isLocalModel(id: string | undefined | null): boolean {
  return typeof id === 'string' && id.startsWith(LOCAL_MODEL_PREFIX);
}

const text = (v: unknown): string | undefined => (typeof v === 'string' && v !== '' ? v : undefined);

export function normaliseModel(raw: Record<string, unknown>): Model | null {
  const id = text(raw.id);
  if (!id) return null;
  const local = isLocalModel(id);
  const input = raw.input === 'text' || raw.input === 'text+image' ? raw.input : raw.supportsVision === true ? 'text+image' : 'text';
  const editions = Array.isArray(raw.editions) && raw.editions.length ? raw.editions.filter((e): e is string => typeof e === 'string') : ['full'];
  const model: Model = {
    id,
    label: text(raw.label) ?? id,
    family: text(raw.family) ?? (local ? 'apple' : 'other'),
    provider: text(raw.provider) ?? (local ? 'apple' : 'openrouter'),
    tier: TIERS.includes(raw.tier as ModelTier) ? (raw.tier as ModelTier) : local ? 'local' : 'everyday',
    cost: COSTS.includes(raw.cost as ModelCost) ? (raw.cost as ModelCost) : local ? 'free' : 'paid',
    input,
    supportsVision: input === 'text+image',
    recommended: raw.recommended === true,
    editions,
  };
  const freeUntil = text(raw.freeUntil);
  if (freeUntil && /^\d{4}-\d{2}-\d{2}/.test(freeUntil)) model.freeUntil = freeUntil;
  if (text(raw.notes)) model.notes = text(raw.notes);
  if (text(raw.warning)) model.warning = text(raw.warning);
  return model;
}

/** A "free until" day lasts until 23:59:59.999 local time. */
export function freeUntilPassed(model: Model, now: number): boolean {
  if (model.cost !== 'free-until' || !model.freeUntil) return false;
  const [y, m, d] = model.freeUntil.slice(0, 10).split('-').map(Number);
  const end = new Date(y, m - 1, d, 23, 59, 59, 999).getTime();
  return Number.isFinite(end) && end < now;
}

export function catalogueFrom(raw: unknown, now = Date.now()): Catalogue | null {
  if (!raw || typeof raw !== 'object' || !Array.isArray((raw as { models?: unknown }).models)) return null;
  const body = raw as { models: unknown[]; default?: unknown; defaultModel?: unknown; edition?: unknown };
  const models = body.models
    .filter((m): m is Record<string, unknown> => !!m && typeof m === 'object')
    .map(normaliseModel)
    .filter((m): m is Model => m !== null && m.editions.includes(EDITION) && !freeUntilPassed(m, now));
  const wanted = text(body.default) ?? text(body.defaultModel);
  const defaultModel =
    (wanted && models.some((m) => m.id === wanted) ? wanted : undefined) ?? models.find((m) => m.recommended)?.id ?? models[0]?.id ?? '';
  return { defaultModel, edition: EDITION, models };
}

/** The state shown for one model: the engine's entry first, else what the key and local state imply. */
export function modelState(model: Model, status: ModelStatus | null): ModelState {
  if (!status) return 'not_checked';
  const entry = status.models[model.id];
  if (entry && MODEL_STATES.includes(entry.state)) return entry.state;
  if (isLocalModel(model.id)) {
    if (status.local.state === 'ready') return 'works';
    return status.local.state === 'starting' ? 'starting' : 'unavailable';
  }
  switch (status.key.state) {
    case 'none':
      return 'needs_key';
    case 'rejected':
      return 'key_rejected';
    case 'no_credits':
      return model.cost === 'paid' ? 'no_credits' : 'not_checked';
    default:
      return 'not_checked';
  }
}

export function canPick(model: Model, status: ModelStatus | null): boolean {
  const state = modelState(model, status);
  return state !== 'unavailable' && state !== 'not_found';
}

/** A failure after the model last worked, within the last hour. */
export const RECENT_FAILURE_MS = 60 * 60 * 1000;

export function recentFailure(model: Model, status: ModelStatus | null, now = Date.now()): { at: string; reason?: string } | null {
  const failure = status?.models[model.id]?.lastFailure;
  if (!failure) return null;
  const at = Date.parse(failure.at);
  return Number.isFinite(at) && now - at < RECENT_FAILURE_MS ? failure : null;
}

export function stateLabel(model: Model, state: ModelState, failedRecently: boolean): string {
  const local = isLocalModel(model.id);
  switch (state) {
    case 'works':
      if (local) return 'ready on this Mac';
      return failedRecently ? 'did not answer last time' : 'works with your key';
    case 'needs_key':
      return 'needs key';
    case 'key_rejected':
      return 'key rejected';
    case 'no_credits':
      return 'no credits';
    case 'unavailable':
      return local ? 'unavailable on this Mac' : 'unavailable';
    case 'not_found':
      return 'not offered now';
    case 'starting':
      return 'starting';
    default:
      return 'not checked';
  }
}

export function defaultReason(model: Model, state: ModelState): string {
  const local = isLocalModel(model.id);
  switch (state) {
    case 'needs_key':
      return 'add your OpenRouter key';
    case 'key_rejected':
      return 'OpenRouter did not accept your key';
    case 'no_credits':
      return 'your key is out of credits';
    case 'unavailable':
      return local ? 'Apple On-Device cannot run on this Mac' : 'this model is not available right now';
    case 'not_found':
      return 'OpenRouter does not offer this model right now';
    case 'starting':
      return 'Apple On-Device is still starting';
    case 'not_checked':
      return 'not checked yet, press Test';
    default:
      return '';
  }
}

/** The reason shown for a model: the engine's words, else the fixed words of its state. */
export function stateReason(model: Model, status: ModelStatus | null): string {
  const state = modelState(model, status);
  const entry = status?.models[model.id];
  const given = entry && entry.state === state ? entry.reason : isLocalModel(model.id) ? status?.local.reason : undefined;
  return given?.trim() || defaultReason(model, state);
}

export type ChipTone = 'green' | 'coral' | 'muted';

export function stateTone(state: ModelState, failedRecently: boolean): ChipTone {
  if (state === 'works') return failedRecently ? 'coral' : 'green';
  if (state === 'needs_key' || state === 'not_checked' || state === 'starting') return 'muted';
  return 'coral';
}

export function costLabel(model: Model): string {
  if (model.cost === 'free') return 'free';
  if (model.cost === 'paid') return 'paid';
  if (!model.freeUntil) return 'free for now';
  const [y, m, d] = model.freeUntil.slice(0, 10).split('-').map(Number);
  const day = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric' }).format(new Date(y, m - 1, d));
  return `free until ${day}`;
}

export function inputLabel(model: Model): string {
  return model.supportsVision ? 'reads images' : 'text only';
}

export const TIER_GROUPS: readonly [ModelTier, string][] = [
  ['local', 'On this Mac'],
  ['everyday', 'Everyday'],
  ['best', 'Best'],
  ['budget', 'Budget'],
  ['free', 'Free'],
  ['limited', 'Limited time'],
];

/** "just now", "<n> min ago", "<n> h ago", else the local short month and day. */
export function whenLabel(iso: string | number, now = Date.now()): string {
  const at = typeof iso === 'number' ? iso : Date.parse(iso);
  if (!Number.isFinite(at)) return 'just now';
  const age = Math.max(0, now - at);
  if (age < 45_000) return 'just now';
  if (age < 3_600_000) return `${Math.max(1, Math.round(age / 60_000))} min ago`;
  if (age < 86_400_000) return `${Math.floor(age / 3_600_000)} h ago`;
  return new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric' }).format(new Date(at));
}

export interface SlotChoice {
  storedId: string | null;
  chosenByUser: boolean;
}

/** The model of slot a: an explicit pickable choice, else the ready local model for a user without a working key, else the default. */
export function chooseSlotA(choice: SlotChoice, catalogue: Catalogue, status: ModelStatus | null): string {
  const { models, defaultModel } = catalogue;
  const byId = (id: string | null | undefined) => models.find((m) => m.id === id);
  const stored = byId(choice.storedId);
  if (stored && choice.chosenByUser && canPick(stored, status)) return stored.id;
  const local = models.find((m) => isLocalModel(m.id));
  if (local && (!status || (status.local.state === 'ready' && (status.key.state === 'none' || status.key.state === 'rejected')))) {
    if (!status || canPick(local, status)) return local.id;
  }
  const def = byId(defaultModel);
  if (def && canPick(def, status)) return def.id;
  const first = models.find((m) => canPick(m, status));
  if (first) return first.id;
  return def?.id ?? models[0]?.id ?? '';
}

export function chooseSlotB(storedId: string | null, slotA: string, catalogue: Catalogue, status: ModelStatus | null): string {
  const { models } = catalogue;
  const stored = models.find((m) => m.id === storedId);
  if (stored && stored.id !== slotA && canPick(stored, status)) return stored.id;
  return (
    models.find((m) => m.id !== slotA && canPick(m, status))?.id ?? models.find((m) => m.id !== slotA)?.id ?? models[0]?.id ?? ''
  );
}
