// Reading the picks out of a model's answer and matching them to the user's library. A face the
// model names that is not in the library still comes through, marked inLibrary: false, so the page
// can say so and offer to find it.
import { EngineError } from '../errors.mjs';
export const PICKS_MARKER = 'PICKS:';
const FENCE = '```';

// Splits the streamed answer into what the reader sees and the machine part that follows the
// marker. Only an ending that could still grow into a marker ("PI", "``") is held back; the rest
// leaves at once, and a cut stream loses nothing but such an ending.
export function createAnswerFilter(emit) {
  let pending = '';
  let stopped = false;
  return {
    push(piece) {
      if (stopped) return;
      pending += piece;
      const cut = firstMarker(pending);
      if (cut >= 0) {
        if (cut > 0) emit(pending.slice(0, cut));
        pending = '';
        stopped = true;
        return;
      }
      const keep = markerPrefixLength(pending);
      if (pending.length > keep) {
        emit(pending.slice(0, pending.length - keep));
        pending = pending.slice(pending.length - keep);
      }
    },
    flush() {
      if (!stopped && pending) emit(pending);
      pending = '';
    },
  };
}

// The length of the longest ending of text that is the beginning of a marker.
function markerPrefixLength(text) {
  for (let n = Math.min(text.length, PICKS_MARKER.length - 1); n > 0; n--) {
    const tail = text.slice(-n);
    if (PICKS_MARKER.startsWith(tail) || FENCE.startsWith(tail)) return n;
  }
  return 0;
}

function firstMarker(text) {
  const hits = [text.indexOf(PICKS_MARKER), text.indexOf(FENCE)].filter((i) => i >= 0);
  return hits.length ? Math.min(...hits) : -1;
}

export function visibleText(answer) {
  const cut = firstMarker(answer);
  return (cut >= 0 ? answer.slice(0, cut) : answer).trim();
}

export function extractJson(answer) {
  const candidates = [];
  const marker = answer.indexOf(PICKS_MARKER);
  if (marker >= 0) candidates.push(answer.slice(marker + PICKS_MARKER.length));
  const fence = /```(?:json)?\s*([\s\S]*?)```/gi;
  for (let m; (m = fence.exec(answer));) candidates.push(m[1]);
  candidates.push(answer);
  for (const c of candidates) {
    const start = c.indexOf('{');
    const end = c.lastIndexOf('}');
    if (start < 0 || end <= start) continue;
    try { return JSON.parse(c.slice(start, end + 1)); } catch { /* try the next candidate */ }
  }
  return null;
}

const ROLES = new Set(['heading', 'body', 'solo']);
const norm = (s) => String(s ?? '').toLowerCase().replace(/[\s_-]+/g, ' ').trim();

function finite(v, lo, hi) {
  const n = typeof v === 'string' ? parseFloat(v) : v;
  return typeof n === 'number' && Number.isFinite(n) ? Math.min(hi, Math.max(lo, n)) : null;
}

// More styles than any real family has: past this the library is not one a person built.
export const MAX_STYLES_PER_FAMILY = 1000;

export function indexLibrary(library) {
  const families = new Map();
  for (const face of Array.isArray(library) ? library : []) {
    if (!face || typeof face.family !== 'string' || !face.family.trim()) continue;
    const key = norm(face.family);
    if (!families.has(key)) families.set(key, { family: face.family, styles: [], seen: new Set() });
    const style = typeof face.style === 'string' ? face.style : '';
    const entry = families.get(key);
    if (style && !entry.seen.has(style)) {
      entry.seen.add(style);
      entry.styles.push(style);
      if (entry.styles.length > MAX_STYLES_PER_FAMILY) {
        throw new EngineError('too_many_styles', `The family ${face.family.slice(0, 80)} has more than ${MAX_STYLES_PER_FAMILY} styles; Typestead reads at most ${MAX_STYLES_PER_FAMILY} per family.`);
      }
    }
  }
  return families;
}

export function picksFromAnswer(answer, families) {
  const json = extractJson(answer);
  const raw = Array.isArray(json?.suggestions) ? json.suggestions : Array.isArray(json?.picks) ? json.picks : Array.isArray(json) ? json : [];
  const picks = [];
  const outside = [];
  for (const item of raw) {
    if (!item || typeof item.family !== 'string') continue;
    if (!item.family.trim()) continue;
    const entry = families.get(norm(item.family));
    if (!entry) outside.push(item.family);
    const wanted = norm(item.style);
    const style = !entry ? (typeof item.style === 'string' ? item.style.trim().slice(0, 120) : '')
      : entry.styles.find((s) => norm(s) === wanted) ?? entry.styles.find((s) => /^regular$/i.test(s)) ?? entry.styles[0] ?? '';
    const hints = {};
    if (item.axis_hints && typeof item.axis_hints === 'object') {
      for (const [tag, v] of Object.entries(item.axis_hints)) {
        const n = finite(v, -1000, 1000);
        if (/^[A-Za-z0-9]{4}$/.test(tag) && n !== null) hints[tag] = n;
      }
    }
    picks.push({
      family: entry ? entry.family : item.family.trim().slice(0, 120),
      inLibrary: Boolean(entry),
      style,
      reason: typeof item.reason === 'string' ? item.reason.trim() : '',
      role: ROLES.has(item.role) ? item.role : 'solo',
      tracking: finite(item.tracking, -0.2, 0.5) ?? 0,
      leading: finite(item.leading, 0.7, 3) ?? 1.2,
      axis_hints: hints,
    });
    if (picks.length === 3) break;
  }
  return { picks, outside };
}
