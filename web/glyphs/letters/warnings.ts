// Design diagnostics: settings that work against reading, each with a one-click fix.
import type { DialKey, GlyphParams } from '../types';
import { clampParams } from './params';

export interface WarningFix {
  label: string;
  params: Partial<GlyphParams>;
}

export interface DesignWarning {
  id: string;
  axes: DialKey[];
  title: string;
  why: string;
  fix?: WarningFix;
}

export function designWarnings(input: Partial<GlyphParams> | null | undefined): DesignWarning[] {
  const p = clampParams(input);
  const out: DesignWarning[] = [];

  if (p.contrast >= 3 && p.weight / p.contrast < 0.02) {
    out.push({
      id: 'hairlines-vanish',
      axes: ['contrast', 'weight'],
      title: 'hairlines will vanish at text size',
      why: `At this weight and contrast the thin strokes are ${((p.weight / p.contrast) * 100).toFixed(1)}% of the em: about a fifth of a pixel at 12px. Didones survive this on a poster and die in a paragraph.`,
      fix: { label: 'ease the contrast', params: { contrast: Math.max(1, Math.round((p.weight / 0.025) * 20) / 20) } },
    });
  }
  if (p.contrast >= 3 && p.xHeight > 0.62) {
    out.push({
      id: 'didone-tall-x',
      axes: ['contrast', 'xHeight'],
      title: 'high contrast with a tall x-height',
      why: 'Didones keep a small x-height so the hairlines have room to breathe against the long ascenders. A tall x-height with hairline thins reads as a screen face wearing a ball gown.',
      fix: { label: 'lower the x-height', params: { xHeight: 0.52 } },
    });
  }
  const xh = 0.64 * p.xHeight;
  if (p.weight > 0.36 * xh) {
    out.push({
      id: 'counters-close',
      axes: ['weight', 'xHeight'],
      title: 'the counters are closing',
      why: `The stem is ${Math.round((p.weight / xh) * 100)}% of the x-height. Past about a third, the insides of o, e, a and s become slits, then nothing: the engine holds the stem where the s keeps a counter and says so. A heavy face wants a taller x-height.`,
      fix: { label: 'lighten to a third of the x-height', params: { weight: Math.round(xh * 0.33 * 200) / 200 } },
    });
  } else if (p.weight >= 0.17 && p.aperture < 0.35) {
    out.push({
      id: 'counters-close',
      axes: ['weight', 'aperture'],
      title: 'the counters are closing',
      why: 'Heavy strokes eat the openings of c, e, a, and s. With the aperture this closed, the e becomes an o at small sizes and the c follows it.',
      fix: { label: 'open the apertures', params: { aperture: 0.6 } },
    });
  }
  if (p.width < 0.8 && p.weight > 0.15) {
    out.push({
      id: 'condensed-heavy',
      axes: ['width', 'weight'],
      title: 'condensed and heavy',
      why: 'Narrow letters have narrow counters. Add weight and the counters become slots, so an a, e, and s stop telling themselves apart. Impact gets away with it at 200pt; nothing gets away with it at 11pt.',
      fix: { label: 'give it room', params: { width: 0.92 } },
    });
  }
  if (p.slant > 15) {
    out.push({
      id: 'steep-slant',
      axes: ['slant'],
      title: 'a steep lean',
      why: `${Math.round(p.slant)}° is past where an italic reads as an italic. Text italics lean 8° to 12°; beyond about 14° the letters look like they are falling over rather than moving forward.`,
      fix: { label: 'ease to 12°', params: { slant: 12 } },
    });
  }
  if (p.xHeight > 0.74) {
    out.push({
      id: 'no-room-for-ascenders',
      axes: ['xHeight'],
      title: 'the ascenders have no room',
      why: `With the x-height at ${Math.round(p.xHeight * 100)}% of the cap height, the b, d, h, and l rise only a sliver above the n. The word shape flattens and reading slows.`,
      fix: { label: 'settle at 66%', params: { xHeight: 0.66 } },
    });
  }
  if (p.penAngle > 20 && p.contrast < 1.15) {
    out.push({
      id: 'stress-without-contrast',
      axes: ['penAngle', 'contrast'],
      title: 'stress with nothing to stress',
      why: 'The stress angle only shows where thick meets thin. At this contrast the thicks and thins are nearly equal, so the angle is a setting with no visible result.',
      fix: { label: 'add a little contrast', params: { contrast: 1.6 } },
    });
  }
  if (p.weight < 0.05 && p.xHeight < 0.5) {
    out.push({
      id: 'light-and-small',
      axes: ['weight', 'xHeight'],
      title: 'light and small-eyed',
      why: 'A hairline weight and a small x-height both take ink away from the reader. Together they make a face that is elegant at 60pt and grey at 10pt.',
    });
  }
  return out;
}
