// Every way a model request can fail, sorted into one code with a title, a detail and the actions
// the user can take next.

export const ENGINE_FAILURE_CODES = [
  'key_missing',
  'key_rejected',
  'no_credits',
  'rate_limited',
  'not_found',
  'provider_unavailable',
  'local_unavailable',
  'local_starting',
  'truncated',
  'network',
  'unknown_model',
] as const;
export const FAILURE_CODES = [...ENGINE_FAILURE_CODES, 'interrupted', 'stopped', 'unfinished', 'no_picks', 'unknown'] as const;

export type FailureCode = (typeof FAILURE_CODES)[number];
export type FailureAction = 'paste_key' | 'add_credits' | 'pick_model' | 'retry' | 'use_local' | 'show_name_match';

export interface Failure {
  code: FailureCode;
  title: string;
  detail: string;
  actions: FailureAction[];
}

export function isFailureCode(value: unknown): value is FailureCode {
  return typeof value === 'string' && (FAILURE_CODES as readonly string[]).includes(value);
}

const ENGINE_CODES: ReadonlySet<string> = new Set(ENGINE_FAILURE_CODES);

export const STATUS_CODES: Readonly<Record<number, FailureCode>> = {
  401: 'key_rejected',
  402: 'no_credits',
  404: 'not_found',
  429: 'rate_limited',
  502: 'provider_unavailable',
  504: 'provider_unavailable',
};

export const INTERRUPTED_MESSAGE = 'The connection closed before the answer finished.';

const ROWS: Record<Exclude<FailureCode, 'unknown'>, [string, string, FailureAction[]]> = {
  key_missing: ['no OpenRouter key yet', 'Cloud models need your own OpenRouter key. Paste it once and it works for every cloud model here.', ['paste_key', 'use_local', 'show_name_match']],
  key_rejected: ['OpenRouter did not accept your key', 'The key may be mistyped, deleted, or expired. Make a fresh key on OpenRouter and paste it here.', ['paste_key', 'use_local', 'show_name_match']],
  no_credits: ['your key is out of credits', 'Add credits on OpenRouter, or pick a free model. Free models still work with this key.', ['add_credits', 'pick_model', 'use_local', 'show_name_match']],
  rate_limited: ['too many requests right now', 'This model is busy or you hit its limit for now. Wait a moment and try again, or pick another model.', ['retry', 'pick_model', 'show_name_match']],
  not_found: ['this model is not available on OpenRouter', 'OpenRouter could not find this model, or your privacy settings there block it. Pick another model.', ['pick_model', 'show_name_match']],
  provider_unavailable: ["the model's host did not answer", 'The company running this model sent back nothing. This usually clears up in a minute. Try again, or pick another model.', ['retry', 'pick_model', 'show_name_match']],
  local_unavailable: ['Apple On-Device could not answer', 'It needs Apple Intelligence turned on, on a Mac that supports it. Pick a cloud model instead.', ['pick_model', 'show_name_match']],
  local_starting: ['Apple On-Device is still starting', 'Give it a few seconds, then try again. Or pick a cloud model.', ['retry', 'pick_model']],
  truncated: ['the answer was cut off', 'The model stopped before it finished. Try again, or pick another model.', ['retry', 'pick_model']],
  network: ['Typestead could not reach the model', 'Check your internet connection. If it keeps happening, quit Typestead and open it again.', ['retry', 'show_name_match']],
  unknown_model: ["that model is not in Typestead's list", 'It may have been retired. Pick another model from the list.', ['pick_model']],
  interrupted: ['the connection closed early', 'The connection closed before the answer finished. Try again, or pick another model.', ['retry', 'pick_model', 'show_name_match']],
  unfinished: ['this answer never finished', 'Typestead closed or reloaded while this answer was still arriving. Try again to ask once more.', ['retry', 'pick_model', 'show_name_match']],
  stopped: ['you stopped this answer', 'Nothing more will arrive for this one. Try again whenever you are ready.', ['retry']],
  no_picks: ['the answer came without picks', 'The model answered but did not hand back any typefaces. Try again, or pick another model.', ['retry', 'pick_model', 'show_name_match']],
};

export const ACTION_LABELS: Record<FailureAction, string> = {
  paste_key: 'paste your key',
  add_credits: 'add credits on OpenRouter',
  pick_model: 'pick another model',
  retry: 'try again',
  use_local: 'use Apple On-Device (free)',
  show_name_match: 'Show a name match instead (not AI)',
};
export const NAME_MATCH_TITLE = 'Fonts in your library whose names match words in your brief. No model reads it.';

export function actionLabel(action: FailureAction, code: FailureCode): string {
  if (action === 'paste_key' && code === 'key_rejected') return 'paste a new key';
  return ACTION_LABELS[action];
}

const PATTERNS: [RegExp, FailureCode][] = [
  [/the connection closed before the answer finished\.|connection closed before/i, 'interrupted'],
  [/you stopped this answer/i, 'stopped'],
  [/interrupted before it finished/i, 'unfinished'],
  [/not in typestead'?s model list/i, 'unknown_model'],
  [/no auth credentials|no openrouter_api_key|needs your own key|\bno (openrouter )?key\b|add (your|an) (openrouter )?key/i, 'key_missing'],
  [/\b401\b|\b403\b|user not found|unauthori[sz]ed|invalid api key|key was rejected|rejected your key/i, 'key_rejected'],
  [/\b402\b|insufficient credits|payment required|no credits/i, 'no_credits'],
  [/\b429\b|rate.?limit/i, 'rate_limited'],
  [/\b404\b|no endpoints found|model not found|not a valid model|data polic/i, 'not_found'],
  [/\b50[234]\b|empty response|provider returned error|provider unavailable|overloaded/i, 'provider_unavailable'],
  [/still starting|is starting/i, 'local_starting'],
  [/apple intelligence|on-device model (is|cannot)|fm:build|sidecar/i, 'local_unavailable'],
  [/cut off|truncated|finish_reason.*length/i, 'truncated'],
  [/failed to fetch|load failed|networkerror|network error|not answering|could not reach|econnrefused/i, 'network'],
];

const REFUSAL = /content (policy|rules|filter)|safety|moderat|declined|refus|turned (this|it) down/i;

export function codeFromMessage(message: string): FailureCode {
  if (!message) return 'unknown';
  for (const [pattern, code] of PATTERNS) if (pattern.test(message)) return code;
  return 'unknown';
}

/** Collapses white space and cuts to 179 characters plus "…" when longer than 180. */
export function shorten(text: string): string {
  const flat = text.replace(/\s+/g, ' ').trim();
  return flat.length > 180 ? `${flat.slice(0, 179)}…` : flat;
}

function readsAsSentence(message: string): boolean {
  const m = message.trim();
  return m.length > 10 && /[.!?]$/.test(m) && !/^\d{3}/.test(m);
}

export interface FailureInput {
  code?: string | null;
  status?: number | null;
  message?: string | null;
}

export interface ClassifyOptions {
  localCanRun?: boolean;
  failedModelIsLocal?: boolean;
  omitNameMatch?: boolean;
}

export function classifyFailure(input: string | FailureInput, options: ClassifyOptions = {}): Failure {
  const isRecord = typeof input === 'object' && input !== null;
  const record: FailureInput = isRecord ? input : isFailureCode(input) ? { code: input } : { message: input };
  const message = typeof record.message === 'string' ? record.message : '';
  let code: FailureCode;
  if (isFailureCode(record.code)) code = record.code;
  else if (record.status != null && STATUS_CODES[record.status]) code = STATUS_CODES[record.status];
  else code = codeFromMessage(message);

  let title: string;
  let detail: string;
  let actions: FailureAction[];
  if (code === 'unknown') {
    const refused = REFUSAL.test(message);
    if (refused) {
      title = 'the model turned this request down';
      detail = shorten(message);
      actions = ['pick_model', 'show_name_match'];
    } else {
      title = 'something went wrong';
      detail = message ? `The model service said: ${shorten(message)}` : 'Try again, or pick another model.';
      actions = ['retry', 'pick_model', 'show_name_match'];
    }
    if (isRecord && message && !refused && readsAsSentence(message)) detail = shorten(message);
  } else {
    [title, detail, actions] = ROWS[code];
    actions = [...actions];
    if (ENGINE_CODES.has(code) && isRecord && message && readsAsSentence(message)) detail = shorten(message);
  }

  if (code === 'rate_limited' && /tomorrow/i.test(message)) actions = actions.filter((a) => a !== 'retry');
  if (code === 'local_unavailable' && /took too long|stopped before it finished|waking up/i.test(message)) {
    actions = ['retry', ...actions.filter((a) => a !== 'retry')];
  }
  if (options.localCanRun === false || options.failedModelIsLocal) actions = actions.filter((a) => a !== 'use_local');
  if (options.omitNameMatch) actions = actions.filter((a) => a !== 'show_name_match');
  return { code, title, detail, actions };
}
