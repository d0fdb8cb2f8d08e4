// The engine calls behind model settings: the catalogue, the status (estimated from the health
// answer when the engine has no status endpoint), tests and the key.
import { ENGINE_DOWN_MESSAGE, engineHealth } from '../bridge/engineHealth';
import { requestCatalogue, takeEarlyCatalogue } from './earlyCatalogue';
import { catalogueFrom, isLocalModel, type Catalogue, type KeyStatus, type ModelEntry, type ModelState, type ModelStatus } from './models';
import { KEY_NOT_CHECKED_REASON } from './keySummary';

type Fetch = typeof fetch;

async function json(res: Response): Promise<unknown> {
  try {
    return await res.json();
  } catch {
    return null;
  }
}

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** Why the catalogue could not be loaded, for the line that replaces the picker. */
export type CatalogueProblem = 'unreachable' | 'empty' | 'failed';

export async function loadCatalogue(fetchFn: Fetch = fetch, now = Date.now()): Promise<{ catalogue: Catalogue | null; problem?: CatalogueProblem }> {
  let res: Response;
  try {
    res = await (takeEarlyCatalogue(fetchFn) ?? requestCatalogue(fetchFn));
  } catch {
    return { catalogue: null, problem: 'unreachable' };
  }
  if (!res.ok) return { catalogue: null, problem: 'failed' };
  const catalogue = catalogueFrom(await json(res), now);
  if (!catalogue) return { catalogue: null, problem: 'failed' };
  if (!catalogue.models.length) return { catalogue, problem: 'empty' };
  return { catalogue };
}

export function statusFrom(raw: unknown): ModelStatus | null {
  if (!isObject(raw) || !isObject(raw.key) || !isObject(raw.models)) return null;
  const key = raw.key as unknown as KeyStatus;
  const local = isObject(raw.local) ? (raw.local as ModelStatus['local']) : { state: 'unavailable' as const };
  const models: Record<string, ModelEntry> = {};
  for (const [id, entry] of Object.entries(raw.models)) if (isObject(entry) && typeof entry.state === 'string') models[id] = entry as unknown as ModelEntry;
  return {
    key: { ...key, state: key.state ?? 'unknown' },
    local,
    models,
    checkedAt: typeof raw.checkedAt === 'string' ? raw.checkedAt : new Date().toISOString(),
    estimated: raw.estimated === true,
  };
}

/** For an engine without the status endpoint: what its health answer implies. */
export async function estimateStatus(catalogue: Catalogue | null, fetchFn: Fetch = fetch): Promise<ModelStatus | null> {
  const health = await engineHealth(fetchFn);
  if (!health.reachable) return null;
  const now = new Date().toISOString();
  const usable = health.localModel?.usable === true;
  const local: ModelStatus['local'] = usable
    ? { state: 'ready' }
    : {
        state: 'unavailable',
        reason: health.localModel?.available ? 'Apple Intelligence is not available on this Mac.' : 'Apple On-Device is not part of this copy of Typestead.',
      };
  const models: Record<string, ModelEntry> = {};
  for (const m of catalogue?.models ?? []) {
    const state: ModelState = isLocalModel(m.id) ? (usable ? 'works' : 'unavailable') : health.hasKey ? 'not_checked' : 'needs_key';
    models[m.id] = { state, checkedAt: now, ...(state === 'unavailable' ? { reason: local.reason } : {}) };
  }
  const key: KeyStatus = health.hasKey ? { state: 'unknown', reason: KEY_NOT_CHECKED_REASON } : { state: 'none' };
  return { key, local, models, checkedAt: now, estimated: true };
}

export async function loadStatus(catalogue: Catalogue | null, fetchFn: Fetch = fetch): Promise<ModelStatus | null> {
  let res: Response;
  try {
    res = await fetchFn('/api/models/status', { signal: AbortSignal.timeout(8000) });
  } catch {
    return null;
  }
  if (res.status === 404) return estimateStatus(catalogue, fetchFn);
  if (!res.ok) return null;
  return statusFrom(await json(res));
}

export interface TestResult {
  model: string;
  state: ModelState;
  reason: string;
  ms: number;
  servedModel: string | null;
  supportsTools: boolean | null;
  checkedAt: string;
}

export async function testModel(model: string, live: boolean, fetchFn: Fetch = fetch): Promise<TestResult> {
  const started = performance.now();
  const base = { model, servedModel: null, supportsTools: null };
  const measured = () => Math.round(performance.now() - started);
  const fail = (state: ModelState, reason: string): TestResult => ({ ...base, state, reason, ms: measured(), checkedAt: new Date().toISOString() });
  let res: Response;
  try {
    res = await fetchFn('/api/models/test', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ model, live }),
      signal: AbortSignal.timeout(live ? 45_000 : 20_000),
    });
  } catch (err) {
    if (err instanceof DOMException && err.name === 'TimeoutError') return fail('unavailable', 'The test took too long and was stopped.');
    return fail('unavailable', ENGINE_DOWN_MESSAGE);
  }
  if (res.status === 404) return fail('not_checked', 'This copy of Typestead cannot run the test yet.');
  const body = await json(res);
  const b = isObject(body) ? body : {};
  if (!res.ok && typeof b.state !== 'string') {
    return fail('unavailable', typeof b.message === 'string' && b.message ? b.message : `The test could not run (${res.status}).`);
  }
  return {
    model: typeof b.model === 'string' ? b.model : model,
    state: (typeof b.state === 'string' ? b.state : 'not_checked') as ModelState,
    reason: typeof b.reason === 'string' ? b.reason : '',
    ms: typeof b.ms === 'number' ? b.ms : measured(),
    servedModel: typeof b.servedModel === 'string' ? b.servedModel : null,
    supportsTools: typeof b.supportsTools === 'boolean' ? b.supportsTools : null,
    checkedAt: typeof b.checkedAt === 'string' ? b.checkedAt : new Date().toISOString(),
  };
}

export type KeySaveResult =
  | { ok: true; hasKey: boolean; key: KeyStatus }
  | { ok: false; rejected: boolean; message: string; key?: KeyStatus };

/** Sends the key to the engine; an empty key removes the saved one. The page keeps only the answer. */
export async function saveKey(key: string, fetchFn: Fetch = fetch): Promise<KeySaveResult> {
  let res: Response;
  try {
    res = await fetchFn('/api/settings/model-key', {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ key }),
      signal: AbortSignal.timeout(20_000),
    });
  } catch {
    return { ok: false, rejected: false, message: 'Typestead is not answering, so the key was not saved. Quit Typestead and open it again.' };
  }
  const body = await json(res);
  const b = isObject(body) ? body : {};
  const answeredKey = isObject(b.key) && typeof b.key.state === 'string' ? (b.key as unknown as KeyStatus) : undefined;
  if (!res.ok || b.ok === false) {
    const rejected = b.error === 'key_rejected' || b.rejected === true;
    const message = typeof b.message === 'string' && b.message ? b.message : rejected ? 'OpenRouter did not accept that key.' : 'That key could not be saved.';
    return { ok: false, rejected, message, ...(answeredKey ? { key: answeredKey } : {}) };
  }
  const hasKey = b.hasKey === true;
  const state: KeyStatus = answeredKey ?? (hasKey ? { state: 'unknown', reason: KEY_NOT_CHECKED_REASON } : { state: 'none' });
  return { ok: true, hasKey, key: state };
}
