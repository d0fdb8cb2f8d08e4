// How variation values reach a canvas, which cannot set axes: the face pinned at those values
// when it can be instanced, else weight and stretch where a probe shows the face responds.
import type { FontAxis, UiFont } from '../library/uiFont';
import { instanceFace } from '../stage/instances';
import { axesToInstance, axesOf, type AxisMap } from '../stage/tuning';
import { fontText } from './canvas';
import type { CarriedAxis, DroppedAxis } from './summary';

export interface AxisPlan {
  /** The registered instance's family, when there is one. */
  instanced: string | null;
  weight?: number;
  stretch?: string;
  carried: CarriedAxis[];
  dropped: DroppedAxis[];
  notCarried: DroppedAxis[];
}

export const STRETCH_KEYWORDS: [string, number][] = [
  ['ultra-condensed', 50],
  ['extra-condensed', 62.5],
  ['condensed', 75],
  ['semi-condensed', 87.5],
  ['normal', 100],
  ['semi-expanded', 112.5],
  ['expanded', 125],
  ['extra-expanded', 150],
  ['ultra-expanded', 200],
];

export function nearestStretch(axis: Pick<FontAxis, 'min' | 'max'>, wanted: number): string {
  const clamp = (v: number) => Math.min(axis.max, Math.max(axis.min, v));
  let best = 'normal';
  let bestDistance = Math.abs(clamp(100) - wanted);
  for (const [keyword, pct] of STRETCH_KEYWORDS) {
    const d = Math.abs(clamp(pct) - wanted);
    if (d < bestDistance) {
      best = keyword;
      bestDistance = d;
    }
  }
  return best;
}

const effective = new Set<string>();

/** Draws "H" at both ends of an axis; it counts when the ink differs by more than 2%. */
function probe(fontId: string, families: string[], tag: 'wght' | 'wdth', axis: FontAxis): boolean {
  const key = `${fontId}|${tag}`;
  if (effective.has(key)) return true;
  const canvas = document.createElement('canvas');
  canvas.width = 40;
  canvas.height = 40;
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) return false;
  const ink = (spec: { weight?: number; stretch?: string }) => {
    ctx.clearRect(0, 0, 40, 40);
    ctx.font = fontText({ ...spec, size: 30, families });
    ctx.fillText('H', 4, 32);
    const data = ctx.getImageData(0, 0, 40, 40).data;
    let sum = 0;
    for (let i = 3; i < data.length; i += 4) sum += data[i];
    return sum;
  };
  const clampWeight = (v: number) => Math.min(1000, Math.max(1, v));
  const [a, b] =
    tag === 'wght'
      ? [ink({ weight: clampWeight(axis.min) }), ink({ weight: clampWeight(axis.max) })]
      : [ink({ stretch: 'ultra-condensed' }), ink({ stretch: 'ultra-expanded' })];
  const works = Math.abs(a - b) > 0.02 * Math.max(a, b, 1);
  if (works) effective.add(key);
  return works;
}

export async function planAxes(font: UiFont, requested: AxisMap, families: string[]): Promise<AxisPlan> {
  const axes = axesOf(font);
  const wanted = axesToInstance(font, requested);
  const plan: AxisPlan = { instanced: null, carried: [], dropped: [], notCarried: [] };
  if (Object.keys(wanted).length === 0) return plan;
  const face = await instanceFace(font, wanted);
  if (face) {
    plan.instanced = face.family;
    for (const [tag, asked] of Object.entries(wanted)) plan.carried.push({ tag, asked, applied: face.applied[tag] ?? asked });
    return plan;
  }
  for (const [tag, asked] of Object.entries(wanted)) {
    const axis = axes.find((a) => a.tag === tag)!;
    if (tag === 'wght' && probe(font.id, families, 'wght', axis)) {
      plan.weight = asked;
      plan.carried.push({ tag, asked, applied: asked });
    } else if (tag === 'wdth' && probe(font.id, families, 'wdth', axis)) {
      plan.stretch = nearestStretch(axis, asked);
      plan.carried.push({ tag, asked, applied: asked });
    } else {
      plan.dropped.push({ tag, asked });
      plan.notCarried.push({ tag, asked });
    }
  }
  return plan;
}
