// Checks that a face really draws before an image is made with it, so no image is ever set in a
// stand-in face without the user knowing.
import { FontUnavailableError } from './access';
import { cssFamily } from './cssFamily';
import { registerFace } from './registerFace';
import type { UiFont } from './uiFont';

const PROBE = 'mmmmmmmmmm iiiiiiiiii WWWWW 0123456789 The quick brown fox jumps over the lazy dog.';
const GENERICS = ['monospace', 'serif', 'sans-serif'] as const;

type Measure = (fontValue: string) => number;

function canvasMeasure(): Measure {
  const ctx = document.createElement('canvas').getContext('2d');
  if (!ctx) return () => 0;
  return (value) => {
    ctx.font = value;
    return ctx.measureText(PROBE).width;
  };
}

/** True when the face changes the width of the probe against at least one generic family. */
export function faceRenders(family: string, measure: Measure): boolean {
  return GENERICS.some((generic) => {
    const fallback = measure(`72px ${generic}`);
    const withFace = measure(`72px ${family}, ${generic}`);
    return Math.abs(withFace - fallback) > 0.5;
  });
}

export async function faceReadiness(font: UiFont, measure: Measure = canvasMeasure()): Promise<'registered' | 'system'> {
  const face = await registerFace(font).catch(() => null);
  if (face) return 'registered';
  const google = font.source === 'google';
  const family = google ? `"${font.family}"` : cssFamily(font).replace(/, serif$/, '');
  if (faceRenders(family, measure)) return google ? 'registered' : 'system';
  throw new FontUnavailableError(font.family);
}
