// Naming the model that answered, and telling whether it is the one the user asked for.
import { LOCAL_MODEL_LABEL, isLocalModel, type Model } from './models';

/** Lower-cased, without a final ":suffix" and without a trailing "-YYYYMMDD" or "-YYYY-MM-DD". */
export function modelKey(id: string): string {
  return id
    .trim()
    .toLowerCase()
    .replace(/:[^/:]*$/, '')
    .replace(/-(\d{8}|\d{4}-\d{2}-\d{2})$/, '');
}

/** Whether the served model is a different one; a local answer is always the local model. */
export function servedDiffers(requested: string | null | undefined, served: string | null | undefined, local = false): boolean {
  if (local || isLocalModel(requested)) return false;
  if (!requested) return false;
  if (!served) return false;
  return modelKey(requested) !== modelKey(served);
}

export function modelName(id: string | null | undefined, models: readonly Model[]): string {
  if (!id) return 'an unrecorded model';
  if (id === 'apple/on-device') return LOCAL_MODEL_LABEL;
  const exact = models.find((m) => m.id === id) ?? models.find((m) => modelKey(m.id) === modelKey(id));
  return exact?.label ?? id;
}

/** The local month, day, hour and minute of an answer. */
export function answerTime(at: number | string): string {
  const when = new Date(at);
  if (Number.isNaN(when.getTime())) return '';
  return new Intl.DateTimeFormat(undefined, { month: 'short', day: 'numeric', hour: '2-digit', minute: '2-digit' }).format(when);
}
