// The model service: the catalogue, the key, the state of each model, and one way to stream a
// chat from whichever model the user picked (cloud through OpenRouter, or the local model).
import { EngineError } from '../errors.mjs';
import { log, scrub } from '../log.mjs';
import { readCappedText } from '../http/upstream.mjs';
import { loadCatalogue, isLocalModel, LOCAL_MODEL_ID } from './catalogue.mjs';
import { createKeyStore } from './keystore.mjs';
import { createLocalModel } from './local-model.mjs';
import { streamChatCompletion } from './chat-stream.mjs';
import { readUpstreamError } from './provider-errors.mjs';

const OFFER_TTL_MS = 10 * 60 * 1000;
const KEY_TTL_MS = 60 * 1000;

export function createModelService(config) {
  const catalogue = loadCatalogue({ file: config.modelsFile, edition: config.edition });
  const keys = createKeyStore({ dataDir: config.dataDir, keyring: config.keyring, secretTool: config.secretTool, keyringTimeoutMs: config.keyringTimeoutMs });
  const local = createLocalModel({ serverUrl: config.localModelUrl, serverModel: config.localModelName, fmBin: config.fmBin });
  const results = new Map(); // model id → {state, reason, checkedAt, lastFailure}
  let keyState = null; // {state, reason, isFreeTier, limitRemaining, checkedAt}
  let offered = null; // {ids:Set, at}

  keys.ready();
  local.current();

  function authHeaders(key) {
    return {
      authorization: `Bearer ${key}`,
      'http-referer': 'https://typestead.app',
      'x-title': 'Typestead Student',
    };
  }

  async function checkKey(key, signal) {
    let r;
    try {
      r = await fetch(`${config.openrouterUrl}/key`, { headers: authHeaders(key), signal: signal ?? AbortSignal.timeout(8000) });
    } catch {
      return { state: 'unknown', reason: 'OpenRouter could not be reached to check it', isFreeTier: false, limitRemaining: null };
    }
    if (r.status === 401 || r.status === 403) {
      // The provider's words may quote the key being checked, which is not registered yet.
      const why = scrub(await readUpstreamError(r), [key]).replace(/\s+/g, ' ').trim().slice(0, 300);
      return { state: 'rejected', reason: why, isFreeTier: false, limitRemaining: null };
    }
    if (r.status === 402) return { state: 'no_credits', reason: 'Your key is out of credits', isFreeTier: false, limitRemaining: 0 };
    if (!r.ok) return { state: 'unknown', reason: `OpenRouter answered with error ${r.status} when asked about the key`, isFreeTier: false, limitRemaining: null };
    let data = {};
    try { data = JSON.parse(await readCappedText(r, 64 * 1024))?.data ?? {}; } catch { /* an empty answer still means the key works */ }
    const remaining = typeof data.limit_remaining === 'number' ? data.limit_remaining : null;
    const isFreeTier = data.is_free_tier === true;
    if (remaining !== null && remaining <= 0) return { state: 'no_credits', reason: 'Your key is out of credits', isFreeTier, limitRemaining: 0 };
    return { state: 'works', reason: '', isFreeTier, limitRemaining: remaining };
  }

  async function currentKeyState({ fresh = false } = {}) {
    const key = await keys.get();
    if (!key) return { state: 'none', reason: '', isFreeTier: false, limitRemaining: null, checkedAt: Date.now() };
    if (!fresh && keyState && Date.now() - keyState.checkedAt < KEY_TTL_MS) return keyState;
    keyState = { ...(await checkKey(key)), checkedAt: Date.now() };
    return keyState;
  }

  async function offeredIds(key) {
    if (offered && Date.now() - offered.at < OFFER_TTL_MS) return offered.ids;
    const r = await fetch(`${config.openrouterUrl}/models`, { headers: key ? authHeaders(key) : {}, signal: AbortSignal.timeout(10000) });
    if (!r.ok) throw new Error(`models list answered ${r.status}`);
    const json = JSON.parse(await readCappedText(r, 16 * 1024 * 1024, 'OpenRouter sent a model list too long to read.'));
    offered = { ids: new Set((json.data ?? []).map((m) => m.id)), at: Date.now() };
    return offered.ids;
  }

  // A failure that says something lasting about the model (no key, not offered) becomes its
  // state; a passing one (busy, host down) is kept as the last failure beside the state it had,
  // so one bad minute does not make a model unpickable.
  function record(id, state, reason, failure = {}) {
    const previous = results.get(id) ?? { state: 'not_checked', reason: '' };
    const now = new Date().toISOString();
    const lastFailure = { at: now, reason, ...failure };
    let entry;
    if (state === 'works') entry = { state, reason, checkedAt: now };
    else if (state === null) entry = { ...previous, checkedAt: now, lastFailure };
    else entry = { state, reason, checkedAt: now, lastFailure };
    if (entry.state === 'not_checked' && !entry.lastFailure) return entry;
    results.set(id, entry);
    return entry;
  }

  const FAILURE_STATE = { key_missing: 'needs_key', key_rejected: 'key_rejected', no_credits: 'no_credits', not_found: 'not_found', local_starting: 'starting', local_unavailable: 'unavailable' };

  function requireModel(id) {
    const model = catalogue.find(id);
    if (!model) throw new EngineError('unknown_model', typeof id === 'string' && id ? `${id} is not in Typestead's model list. Pick another model.` : 'No model was named. Pick a model first.');
    return model;
  }

  return {
    catalogue: () => catalogue.list(),
    keys,
    local,
    requireModel,
    findModel: (id) => catalogue.find(id),

    async health() {
      const hasKey = await keys.has();
      const l = local.current();
      return {
        hasKey,
        defaultModel: catalogue.list().default,
        localModel: { id: LOCAL_MODEL_ID, available: local.configured, usable: l.state === 'ready', state: l.state, reason: l.reason },
      };
    },

    async status() {
      const key = await currentKeyState();
      const l = await local.refresh();
      const models = {};
      for (const m of catalogue.list().models) {
        if (m.local) {
          const previous = results.get(m.id);
          models[m.id] = { state: l.state === 'ready' ? 'works' : l.state, reason: l.reason, checkedAt: new Date(l.checkedAt).toISOString(), ...(previous?.lastFailure ? { lastFailure: previous.lastFailure } : {}) };
        } else if (results.has(m.id)) {
          models[m.id] = results.get(m.id);
        }
      }
      const { checkedAt, ...keyFields } = key;
      return {
        key: { ...keyFields, ...(key.state !== 'none' ? { masked: keys.masked() } : {}) },
        local: { state: l.state, reason: l.reason },
        models,
        checkedAt: new Date().toISOString(),
        estimated: false,
      };
    },

    async test({ model: id, live }) {
      const started = Date.now();
      const model = requireModel(id);
      // A passing failure (busy, host down) answers the model's standing state with the failure
      // beside it, as the status does: one bad minute must not make the model unpickable.
      const finish = (state, reason, extra = {}) => {
        const entry = record(model.id, extra.transient ? null : state, reason, extra.failure);
        const answer = { model: model.id, state, reason, ms: Date.now() - started, servedModel: extra.servedModel ?? null, supportsTools: extra.supportsTools ?? null, checkedAt: entry.checkedAt };
        if (extra.transient) return { ...answer, state: entry.state, reason: entry.reason ?? '', lastFailure: entry.lastFailure };
        return answer;
      };
      if (model.local) {
        const l = await local.refresh();
        if (l.state !== 'ready' || !live) return finish(l.state === 'ready' ? 'works' : l.state, l.reason, { servedModel: l.state === 'ready' ? model.id : null });
      } else {
        const key = await keys.get();
        if (!key) return finish('needs_key', 'Add your OpenRouter key first.');
        const ks = await currentKeyState({ fresh: true });
        if (ks.state === 'rejected') return finish('key_rejected', ks.reason || 'OpenRouter did not accept your key.');
        if (ks.state === 'no_credits' && model.cost === 'paid') return finish('no_credits', 'Your key is out of credits.');
        if (!live) {
          try {
            const ids = await offeredIds(key);
            if (!ids.has(model.id)) return finish('not_found', 'OpenRouter does not offer this model right now.');
          } catch {
            return finish('unavailable', 'OpenRouter could not be reached to check this model.', { transient: true });
          }
          return finish('works', ks.state === 'unknown' ? ks.reason : 'Key and model check out. No model ran.');
        }
      }
      try {
        const result = await this.chat({ model: model.id, messages: [{ role: 'user', content: 'Answer with one word: ready?' }], maxTokens: 8, record: false });
        return finish('works', '', { servedModel: result.servedModel || model.id });
      } catch (err) {
        if (!(err instanceof EngineError)) throw err;
        const lasting = FAILURE_STATE[err.code];
        return finish(lasting ?? 'unavailable', err.message, { transient: !lasting, failure: { code: err.code, ...(err.details ?? {}) } });
      }
    },

    // Saves run one at a time, in the order they came: the last one wins.
    saveKey(raw) {
      return keys.exclusive(() => this.saveKeyNow(raw));
    },

    async saveKeyNow(raw) {
      const key = typeof raw === 'string' ? raw.trim() : '';
      if (!key) {
        await keys.remove();
        keyState = null;
        results.clear(); // what each model did with the old key says nothing now
        return { status: 200, body: { ok: true, hasKey: false, key: { state: 'none' } } };
      }
      if (key.length > 400 || /[\s\x00-\x1f]/.test(key)) {
        return { status: 400, body: { ok: false, rejected: true, error: 'key_rejected', message: 'That does not look like an OpenRouter key. Copy the whole key from OpenRouter and paste it again.', key: { state: 'rejected' } } };
      }
      // A request header carries Latin-1 only: a key with other characters could never be sent.
      const foreign = [...key].find((ch) => ch.codePointAt(0) > 0xff);
      if (foreign) {
        return { status: 400, body: { ok: false, rejected: true, error: 'key_rejected', message: `That key has a character OpenRouter keys never contain ("${foreign}"), so it could never be sent. Copy the whole key from OpenRouter and paste it again.`, key: { state: 'rejected' } } };
      }
      const checked = await checkKey(key);
      if (checked.state === 'rejected') {
        return { status: 400, body: { ok: false, rejected: true, error: 'key_rejected', message: 'OpenRouter did not accept that key.', key: { state: 'rejected', reason: checked.reason } } };
      }
      const where = await keys.save(key);
      keyState = { ...checked, checkedAt: Date.now() };
      results.clear();
      log.info(`model key saved (${where})`);
      return { status: 200, body: { ok: true, hasKey: true, key: { ...checked, masked: keys.masked() }, storedIn: where } };
    },

    // Streams one chat completion. Failures come back as EngineError with a failure code; the
    // model's last result is kept for the status endpoint. work: the request's job on a work
    // thread, which asks the model from there (with the picture it holds, if any).
    async chat({ model: id, messages, maxTokens = 1200, signal, onToken = () => {}, temperature = 0.7, record: keep = true, work = null }) {
      const model = requireModel(id);
      try {
        let result;
        if (model.local) {
          const l = local.current();
          if (!local.configured) throw new EngineError('local_unavailable', l.reason);
          result = await local.stream({ messages, maxTokens, signal, onToken, temperature });
          // Whatever name the local server gives its model, the answer came from the local model.
          result = { ...result, servedModel: model.id, local: true };
        } else {
          const key = await keys.get();
          if (!key) throw new EngineError('key_missing');
          const request = {
            url: `${config.openrouterUrl}/chat/completions`,
            headers: authHeaders(key),
            body: { model: model.id, messages, max_tokens: maxTokens, temperature, usage: { include: true } },
          };
          result = work ? await work.chat(request, { signal, onToken }) : await streamChatCompletion({ ...request, signal, onToken });
          result = { ...result, local: false };
        }
        if (keep) record(model.id, 'works', '');
        return { ...result, model: model.id };
      } catch (err) {
        if (keep && err instanceof EngineError) record(model.id, FAILURE_STATE[err.code] ?? null, err.message, { code: err.code, ...(err.details ?? {}) });
        throw err;
      }
    },
  };
}

export { isLocalModel };
