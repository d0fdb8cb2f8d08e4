// The cloud model that answers as the guide and the mentor. The shared model settings in web/ai
// take this over once they are on main.
import { callEngine } from './engineCall';
import { isObject } from './store';

export type ModelPick = { ok: true; id: string; label: string } | { ok: false; message: string };

export async function pickMentorModel(): Promise<ModelPick> {
  const answer = await callEngine('/api/models', { timeoutMs: 8000 });
  if (answer.kind !== 'answer') return { ok: false, message: 'Typestead is not answering, so no model can answer right now. Quit Typestead, open it again, then press retry.' };
  const body = answer.body;
  if (!answer.ok || !isObject(body) || !Array.isArray(body.models)) return { ok: false, message: 'The model list did not load. Press retry, or open your key.' };
  const models = body.models.filter(isObject).filter((m) => typeof m.id === 'string');
  if (!models.length) return { ok: false, message: 'Typestead has no models to offer right now. Press retry.' };
  const cloud = models.filter((m) => m.tier !== 'local');
  const wanted = isObject(body.defaults) && typeof body.defaults.student === 'string' ? body.defaults.student : body.default;
  const chosen = cloud.find((m) => m.id === wanted) ?? cloud[0] ?? models[0];
  return { ok: true, id: chosen.id as string, label: typeof chosen.label === 'string' ? chosen.label : (chosen.id as string) };
}
