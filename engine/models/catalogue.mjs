// The curated model list. The data lives in catalogue.json (or a file named by a setting) so it
// can be updated without touching code.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const LOCAL_MODEL_ID = 'apple/on-device';
const TIERS = new Set(['everyday', 'best', 'budget', 'free', 'local', 'limited']);
const COSTS = new Set(['free', 'free-until', 'paid']);

export function isLocalModel(id) {
  return typeof id === 'string' && id.startsWith('apple/');
}

function normalise(entry) {
  const local = isLocalModel(entry.id);
  return {
    id: entry.id,
    label: entry.label || entry.id,
    family: entry.family || (local ? 'apple' : 'other'),
    provider: entry.provider || (local ? 'apple' : 'openrouter'),
    tier: TIERS.has(entry.tier) ? entry.tier : local ? 'local' : 'everyday',
    cost: COSTS.has(entry.cost) ? entry.cost : local ? 'free' : 'paid',
    ...(entry.freeUntil ? { freeUntil: entry.freeUntil } : {}),
    input: entry.input === 'text+image' ? 'text+image' : 'text',
    supportsVision: entry.input === 'text+image',
    recommended: entry.recommended === true,
    ...(entry.notes ? { notes: entry.notes } : {}),
    ...(entry.warning ? { warning: entry.warning } : {}),
    editions: Array.isArray(entry.editions) && entry.editions.length ? entry.editions : ['full'],
    local,
  };
}

// A free-until model counts until the end of its day.
function expired(entry, now) {
  if (entry.cost !== 'free-until' || !entry.freeUntil) return false;
  const end = new Date(`${entry.freeUntil.slice(0, 10)}T23:59:59.999`);
  return Number.isFinite(end.getTime()) && end.getTime() < now;
}

export function loadCatalogue({ file, edition }) {
  const source = file || fileURLToPath(new URL('./catalogue.json', import.meta.url));
  const raw = JSON.parse(readFileSync(source, 'utf8'));
  const all = (raw.models ?? []).filter((m) => m && typeof m.id === 'string').map(normalise);
  return {
    list(now = Date.now()) {
      const models = all.filter((m) => (edition === 'full' || m.editions.includes(edition)) && !expired(m, now));
      const wanted = raw.defaults?.[edition] ?? raw.default;
      const fallback = models.find((m) => m.recommended && !m.local) ?? models.find((m) => !m.local) ?? models[0];
      const defaultModel = models.some((m) => m.id === wanted) ? wanted : fallback?.id ?? '';
      return { default: defaultModel, defaultModel, edition, models };
    },
    find(id) {
      return this.list().models.find((m) => m.id === id) ?? null;
    },
  };
}
