// The glyph-design assistant: which model can answer, and the moves for one message. The craft
// rules always answer; a model, when one can, reads the words more finely.
import { EngineError } from '../errors.mjs';
import { DIALS, AXES, TERMINALS, PRESETS } from './dials.mjs';
import { rulesMoves, looksLikeChat } from './rules.mjs';
import { extractJson } from '../suggest/picks.mjs';
import { LOCAL_MODEL_ID } from '../models/catalogue.mjs';

const DIRECTIONS = new Set(['up', 'down', 'set']);
const AMOUNTS = new Set(['slight', 'some', 'strong']);

// A set value is a number or numeric text; null, "", true and words are not (Number() would read
// them as 0 or 1 and send the dial to an end).
function setNumber(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value !== 'string' || !value.trim()) return null;
  const n = Number(value.trim());
  return Number.isFinite(n) ? n : null;
}

// The terminal a model's words name. Words that negate serifs ("sans-serif", "no serifs") mean
// flat ends, and slab is read before serif, which it contains.
export function terminalFrom(value) {
  if (typeof value !== 'string') return null;
  const t = value.toLowerCase();
  if (/\b(sans|no|non|without)[\s-]*serifs?\b|serifless/.test(t)) return 'flat';
  return ['slab', 'serif', 'round', 'flat'].find((name) => t.includes(name)) ?? null;
}

export function cleanMoves(raw) {
  const list = Array.isArray(raw) ? raw : [];
  const out = [];
  for (const m of list) {
    if (!m || !AXES.has(m.axis) || !DIRECTIONS.has(m.direction)) continue;
    let value = m.value ?? null;
    if (m.axis === 'terminal') {
      value = terminalFrom(m.value);
      if (!value || !TERMINALS.includes(value)) continue;
    } else if (m.axis === 'preset') {
      if (!PRESETS.includes(String(m.value))) continue;
    } else if (m.direction === 'set') {
      value = setNumber(m.value);
      if (value === null) continue;
    } else {
      value = null;
    }
    out.push({ axis: m.axis, direction: m.direction, amount: AMOUNTS.has(m.amount) ? m.amount : 'some', value });
    if (out.length === 6) break;
  }
  return out;
}

function describeParams(params) {
  const p = params && typeof params === 'object' ? params : {};
  return Object.keys(DIALS).map((k) => `${k}=${Number.isFinite(p[k]) ? p[k] : DIALS[k].def} (${DIALS[k].min}..${DIALS[k].max})`).join(', ') + `, terminal=${p.terminal ?? 'flat'}`;
}

function designMessages({ intent, letter, params, history }) {
  const system = [
    'You are the type-design assistant inside a glyph studio. You never draw; you move dials.',
    `Dials: ${Object.keys(DIALS).join(', ')}; plus "terminal" (${TERMINALS.join(', ')}) and "preset" (${PRESETS.join(', ')}).`,
    'Answer with JSON only: {"moves":[{"axis":"weight","direction":"up|down|set","amount":"slight|some|strong","value":null}],"reason":"<one sentence a student understands>"}',
    'Use "set" with a numeric value only when the student names a number. At most four moves. If the words ask for nothing about the letter, answer {"moves":[],"reason":"..."}.',
  ].join('\n');
  const past = (Array.isArray(history) ? history.slice(-6) : [])
    .filter((t) => t && typeof t.text === 'string')
    .map((t) => ({ role: t.role === 'assistant' ? 'assistant' : 'user', content: t.text.slice(0, 1000) }));
  const user = `Letter: ${String(letter ?? '').slice(0, 4) || 'a'}\nCurrent dials: ${describeParams(params)}\nStudent: ${intent}`;
  return [{ role: 'system', content: system }, ...past, { role: 'user', content: user }];
}

export function createGlyphAssistant({ models }) {
  async function pickModel() {
    const list = models.catalogue();
    const key = (await models.status().catch(() => null))?.key ?? { state: 'unknown' };
    const health = await models.health();
    if (health.hasKey && key.state !== 'rejected' && key.state !== 'no_credits') {
      const model = list.models.find((m) => m.id === list.default && !m.local) ?? list.models.find((m) => !m.local);
      if (model) return { tier: 'cloud', model, key, reason: 'Your OpenRouter key answers, through the default model.' };
    }
    if (health.localModel.usable) {
      const model = list.models.find((m) => m.local);
      if (model) return { tier: 'on-device', model, key, reason: 'The model on this computer answers. Private, no network, no key.' };
    }
    const reason = key.state === 'rejected' ? 'OpenRouter did not accept your key.'
      : key.state === 'no_credits' ? 'Your key is out of credits.'
        : 'No model can answer right now: add an OpenRouter key to use one.';
    return { tier: 'rules', model: null, key, reason };
  }

  return {
    async status() {
      const pick = await pickModel();
      return { tier: pick.tier, reason: pick.reason, modelLabel: pick.model?.label ?? null, model: pick.model?.id ?? null, key: { state: pick.key.state } };
    },

    async design(body, signal) {
      const intent = typeof body.intent === 'string' ? body.intent.trim().slice(0, 2000) : '';
      if (!intent) throw new EngineError('bad_request', 'Say what the letter should become.');
      const rules = rulesMoves(intent);
      const base = { moves: rules.moves, reason: rules.reason, via: 'rules', model: null, modelLabel: null, skipped: null, modelProblem: null };
      if (body.fast === true) return { ...base, fast: true };
      if (rules.preset && rules.moves.length <= 2) return { ...base, skipped: 'named_style' };
      if (!rules.moves.length && looksLikeChat(intent)) return { ...base, reason: 'Tell me a quality of the letter to change: heavier, wider, warmer, more contrast…', skipped: 'not_a_request' };

      const pick = await pickModel();
      if (!pick.model) return base;
      try {
        const result = await models.chat({
          model: pick.model.id,
          messages: designMessages({ intent, letter: body.letter, params: body.params, history: body.history }),
          maxTokens: 300, temperature: 0.2, signal,
        });
        const json = extractJson(result.text);
        const moves = cleanMoves(json?.moves);
        // The page names an on-device answer by the model's id.
        const via = pick.tier === 'on-device' ? LOCAL_MODEL_ID : pick.tier;
        const answer = { moves, reason: typeof json?.reason === 'string' ? json.reason.slice(0, 400) : '', via, model: pick.model.id, modelLabel: pick.model.label, skipped: null, modelProblem: null };
        if (moves.length) return answer;
        return { ...base, model: pick.model.id, modelLabel: pick.model.label, modelProblem: { code: 'no_moves', message: `${pick.model.label} answered without a move Typestead could use.` } };
      } catch (err) {
        if (signal?.aborted) throw err;
        const problem = err instanceof EngineError ? { code: err.code, message: err.message } : { code: 'network', message: 'The model could not be asked.' };
        return { ...base, model: pick.model.id, modelLabel: pick.model.label, modelProblem: problem };
      }
    },
  };
}
