// What a kit does with a recipe's axis values on one face: the values it applies, moved into the
// face's range where they fall outside it, and the axes the face does not have, which are left out
// of the font, the stylesheet and the recipe file's record of what was baked.
import { readFvarAxes } from './axes';
import { containerOf } from './containers';
import { readDirectory, findTable, tableData } from './sfnt';

export interface FaceAxis {
  tag: string;
  min?: number;
  max?: number;
}

export interface AxisOutcome {
  /** Tag → value used, for the recipe's axes that this face has, in the recipe's order. */
  applied: Record<string, number>;
  /** Tag → the recipe's own value, where the face's range moved it. */
  clampedFrom: Record<string, number>;
  /** Recipe axes this face does not have. */
  notInFace: string[];
}

/** The face's axes from its fvar table; [] for a static font, null when the bytes cannot be read. */
export function axesOfFont(bytes: Uint8Array): FaceAxis[] | null {
  if (containerOf(bytes) !== 'sfnt') return null; // a web font container still packed
  try {
    const dir = readDirectory(bytes);
    const fvar = findTable(dir, 'fvar');
    return fvar ? readFvarAxes(tableData(bytes, fvar)) : [];
  } catch {
    return null;
  }
}

export function axisOutcome(requested: Record<string, number> | undefined, face: readonly FaceAxis[]): AxisOutcome {
  const outcome: AxisOutcome = { applied: {}, clampedFrom: {}, notInFace: [] };
  for (const [tag, value] of Object.entries(requested ?? {})) {
    if (!Number.isFinite(value)) continue; // no value to apply or to name
    const axis = face.find((a) => a.tag === tag);
    if (!axis) {
      outcome.notInFace.push(tag);
      continue;
    }
    const used = Math.min(axis.max ?? value, Math.max(axis.min ?? value, value));
    outcome.applied[tag] = used;
    if (used !== value) outcome.clampedFrom[tag] = value;
  }
  return outcome;
}

/** Plain words for the note: integers as they are, other values with one decimal. */
export function axisValueText(v: number): string {
  return Number.isInteger(v) ? String(v) : v.toFixed(1);
}

/** "wght 900 (the recipe's 1200 is beyond this face's range), opsz 14" */
export function appliedAxesText(outcome: AxisOutcome): string {
  return Object.entries(outcome.applied)
    .map(([tag, v]) => {
      const asked = outcome.clampedFrom[tag];
      const clamp = asked === undefined ? '' : ` (the recipe's ${axisValueText(asked)} is beyond this face's range)`;
      return `${tag} ${axisValueText(v)}${clamp}`;
    })
    .join(', ');
}

/** The sentence naming the recipe's axes this face lacks, or '' when it has them all. */
export function notInFaceText(outcome: AxisOutcome): string {
  return outcome.notInFace.length === 0 ? '' : `Not axes of this face, so left out: ${outcome.notInFace.join(', ')}.`;
}
