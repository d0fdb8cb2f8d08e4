// What stops a model from being asked at all, found before the engine is called.
import type { FailureCode } from '../ai/failures';
import { isLocalModel, modelState, stateReason, type Catalogue, type ModelStatus } from '../ai/models';

export interface SlotProblem {
  code: FailureCode;
  message: string;
}

export function checkSlot(modelId: string, catalogue: Catalogue | null, status: ModelStatus | null, imageOnly = false): SlotProblem | null {
  if (!catalogue || !catalogue.models.length) return { code: 'network', message: 'Typestead could not load its model list. Press retry at the top of Vision.' };
  const model = catalogue.models.find((m) => m.id === modelId);
  if (!model) {
    return {
      code: 'unknown_model',
      message: modelId ? "The model you picked is not in Typestead's model list. Pick another model." : 'No model is picked yet. Pick a model first.',
    };
  }
  // A picture-only brief to a model that cannot see pictures would be billed for nothing.
  if (imageOnly && !model.supportsVision) {
    return { code: 'unknown', message: `${model.label} reads text only, and this brief is only a picture. Pick another model, or add words to the brief.` };
  }
  const state = modelState(model, status);
  const given = status?.models[model.id]?.reason || (isLocalModel(model.id) ? status?.local.reason : '');
  if (isLocalModel(model.id) && state === 'unavailable') return { code: 'local_unavailable', message: given || 'Apple On-Device cannot run on this Mac.' };
  if (state === 'needs_key') return { code: 'key_missing', message: 'Cloud models need your own OpenRouter key. Paste it once and it works for every cloud model here.' };
  if (state === 'key_rejected') return { code: 'key_rejected', message: given || 'OpenRouter did not accept the saved key.' };
  if (state === 'not_found') return { code: 'not_found', message: given || 'OpenRouter does not offer this model right now.' };
  if (state === 'unavailable') return { code: 'provider_unavailable', message: stateReason(model, status) };
  return null;
}
