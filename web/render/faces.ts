// The face an image is drawn in: checked before any drawing, never a stand-in.
import { faceReadiness } from '../library/readiness';
import type { UiFont } from '../library/uiFont';
import { planAxes, type AxisPlan } from './plan';
import type { AxisMap } from '../stage/tuning';

/** Family names of a library face in order of preference, unquoted. */
export function faceFamilies(font: Pick<UiFont, 'id' | 'family' | 'source'>): string[] {
  return font.source === 'google' ? [font.family] : [font.id, font.family];
}

export interface ReadyFace {
  families: string[];
  plan: AxisPlan;
}

/** Throws FontUnavailableError when the face cannot be drawn. */
export async function readyFace(font: UiFont, axes: AxisMap | undefined): Promise<ReadyFace> {
  await faceReadiness(font);
  const base = faceFamilies(font);
  const plan = await planAxes(font, axes ?? {}, base);
  return { families: plan.instanced ? [plan.instanced, ...base] : base, plan };
}

export function loadUiFaces(): Promise<void> {
  return Promise.all(['12px "Inter Tight"', '12px "JetBrains Mono"'].map((f) => document.fonts.load(f).catch(() => []))).then(() => {});
}
