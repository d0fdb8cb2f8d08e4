import { describe, expect, it } from 'vitest';
import type { GlyphParams, Stroke } from '../types';
import { LetterBuilder } from './builder';
import { constructLetter, isSupported, supportedLetters } from './construct';
import { DEFAULT_PARAMS, clampParams } from './params';
import { extremeSweep, presetSweep } from './param-sweep';
import { RULES, ruleOrder } from './rules';

const params = (p: Partial<GlyphParams>): GlyphParams => ({ ...DEFAULT_PARAMS, ...p });
const builder = (p: Partial<GlyphParams> = {}) => new LetterBuilder(clampParams(params(p)), 'x');

const MARKS = '.,:;!?-–—\'"’‘”“()/+=*…$';
const ACCENTED = 'àáâãäåèéêëìíîïòóôõöùúûüñçýÿšžÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÑÇÝŠŽ';

function allPoints(strokes: Stroke[]) {
  return strokes.flatMap((s) => [...s.points, ...(s.outline ?? []).flat()]);
}

describe('supported set', () => {
  it('lists the letter strip in order: capitals, lower case, figures, marks, dotless i, accented letters', () => {
    const list = supportedLetters();
    expect(list.join('')).toBe(
      'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789' + MARKS + 'ı' + ACCENTED,
    );
    expect(new Set(list).size).toBe(list.length);
  });

  it('hands out a fresh list each time', () => {
    const a = supportedLetters();
    a.pop();
    expect(supportedLetters().length).toBe(a.length + 1);
  });

  it.each(['ß', 'Ø', '&', '@', 'ab', '', ' ', 'ĳ'])('reports %j as not constructible', (letter) => {
    expect(isSupported(letter)).toBe(false);
    expect(constructLetter(letter, DEFAULT_PARAMS)).toEqual({ letter, supported: false, strokes: [], applied: [] });
  });
});

describe('every letter under every preset and dial extreme', () => {
  const letters = supportedLetters();
  const sets = [...presetSweep(), ...extremeSweep()];

  it.each(sets.map((s) => [s.name, s.params] as const))('%s: builds finite strokes inside the work area', (_name, p) => {
    for (const letter of letters) {
      const r = constructLetter(letter, p);
      expect(r.supported, letter).toBe(true);
      expect(r.strokes.length, letter).toBeGreaterThan(0);
      for (const s of r.strokes) {
        expect(s.size > 0 && Number.isFinite(s.size), `${letter} size`).toBe(true);
        expect(s.points.length, letter).toBeGreaterThan(0);
        for (const q of s.points) {
          if (q.w !== undefined) expect(q.w > 0 && Number.isFinite(q.w), `${letter} width`).toBe(true);
        }
      }
      for (const q of allPoints(r.strokes)) {
        expect(Number.isFinite(q.x) && Number.isFinite(q.y), `${letter} finite`).toBe(true);
        // Pen paths may run past a clip line, and the heaviest settings reach past the square,
        // but nothing flies off.
        expect(q.x > -1 && q.x < 2 && q.y > -0.5 && q.y < 1.5, `${letter} at ${q.x},${q.y}`).toBe(true);
      }
    }
  });
});

describe('constructLetter', () => {
  it('is deterministic and leaves its parameters alone', () => {
    const p = params({ terminal: 'serif', slant: 9 });
    const copy = { ...p };
    expect(constructLetter('R', p)).toEqual(constructLetter('R', p));
    expect(p).toEqual(copy);
  });

  it('clamps the dials before drawing', () => {
    expect(constructLetter('n', { ...DEFAULT_PARAMS, weight: 9 })).toEqual(constructLetter('n', { ...DEFAULT_PARAMS, weight: 0.24 }));
    expect(constructLetter('n', { weight: Number.NaN } as never)).toEqual(constructLetter('n', DEFAULT_PARAMS));
  });

  it('logs each rule and detail once, in catalogue order', () => {
    for (const { params: p } of presetSweep()) {
      for (const letter of supportedLetters()) {
        const { applied } = constructLetter(letter, p);
        const keys = applied.map((r) => `${r.id}|${r.detail}`);
        expect(new Set(keys).size, letter).toBe(keys.length);
        const order = applied.map((r) => ruleOrder(r.id));
        expect(order, letter).toEqual([...order].sort((a, b) => a - b));
        for (const r of applied) expect(RULES.some((c) => c.id === r.id)).toBe(true);
      }
    }
  });
});

describe('pen widths', () => {
  it('holds the stem at the weight cap and says what it asked and drew', () => {
    const r = constructLetter('n', params({ weight: 0.24, xHeight: 0.42 }));
    const caps = r.applied.filter((a) => a.id === 'weight-cap');
    expect(caps).toEqual([
      { id: 'weight-cap', detail: 'stem held at 11.5% of the em (the dial asks 24.0%) at this x-height and contrast' },
    ]);
    expect(builder({ weight: 0.24, xHeight: 0.42 }).thick()).toBeCloseTo(0.11542, 4);
    expect(constructLetter('n', DEFAULT_PARAMS).applied.some((a) => a.id === 'weight-cap')).toBe(false);
  });

  it('gives a vertical stroke thin + (thick − thin) × |cos penAngle|', () => {
    const b = builder({ contrast: 3, penAngle: 30, weight: 0.09 });
    expect(b.thin()).toBeCloseTo(0.03, 12);
    expect(b.nib(Math.PI / 2)).toBeCloseTo(0.03 + 0.06 * Math.cos(Math.PI / 6), 12);
  });

  it('draws crossbars at the hairline or 90% of the stem, whichever is thinner', () => {
    expect(builder({ contrast: 1 }).hbar()).toBeCloseTo(0.09, 12);
    expect(builder({ contrast: 4 }).hbar()).toBeCloseTo(0.025, 12);
    const b = builder({ contrast: 1 });
    b.hbar();
    expect(b.applied).toEqual([{ id: 'optical-horizontal', detail: 'crossbar 90% of stem' }]);
  });

  it('at contrast 1 logs no pen contrast and draws every stem, diagonal and unthinned curve at the stem width', () => {
    const p = params({ contrast: 1, penAngle: 30 });
    const thick = builder(p).thick();
    for (const letter of ['o', 'v', 'A', 'H', 'x', 'N', 'M', '0']) {
      const r = constructLetter(letter, p);
      expect(r.applied.some((a) => a.id === 'nib-contrast' || a.id === 'diagonal-stress'), letter).toBe(false);
      for (const s of r.strokes.filter((s) => s.role !== 'crossbar')) {
        for (const q of s.points) expect(q.w ?? s.size, letter).toBeCloseTo(thick, 12);
      }
    }
  });
});

describe('corner and guide geometry', () => {
  it.each([
    ['a sharp corner stops at the miter limit', 'flat', Math.PI / 12, 1.6, 0.08],
    ['an open corner reaches h ÷ sin', 'flat', Math.PI / 3, 1.6, 0.05 / Math.sin(Math.PI / 3)],
    ['a looser limit lets it run', 'flat', Math.PI / 12, 4, 0.05 / Math.sin(Math.PI / 12)],
    ['a round join reaches half the width', 'round', Math.PI / 12, 1.6, 0.05],
  ] as const)('tip: %s', (_id, terminal, half, limit, expected) => {
    expect(builder({ terminal }).tip(half, 0.1, limit)).toBeCloseTo(expected, 12);
  });

  it('puts a stroke centre inside the guide by half a horizontal, past it by the overshoot', () => {
    const b = builder({ roundness: 1 });
    expect(b.guideTop(0.4)).toBeCloseTo(0.4 - 0.018 + b.nib(0) / 2, 12);
    expect(b.guideBottom(0.78)).toBeCloseTo(0.78 + 0.012 - b.nib(0) / 2, 12);
    expect(['yCap', 'yAsc', 'yX', 'yBase', 'yDesc'].every((k) => b.onGuide(b.m[k as 'yX']))).toBe(true);
    expect(b.onGuide(0.5)).toBe(false);
  });
});

describe('overshoot and roundness', () => {
  it.each([
    [0, 0.0018, 0.0012, 4.6],
    [1, 0.018, 0.012, 2],
  ])('at roundness %f the overshoots are %f and %f and bowls have exponent %f', (roundness, top, bottom, n) => {
    const b = builder({ roundness });
    expect(b.ot()).toBeCloseTo(top, 12);
    expect(b.ob()).toBeCloseTo(bottom, 12);
    expect(b.exponent()).toBeCloseTo(n, 12);
  });

  it('puts an o past both guides by the overshoot, measured at the outer edge of its stroke', () => {
    for (const roundness of [0, 0.5, 1]) {
      const p = params({ roundness, contrast: 1 });
      const b = builder(p);
      const [ring] = constructLetter('o', p).strokes;
      const ys = ring.points.map((q) => q.y);
      expect(Math.min(...ys) - b.thick() / 2).toBeCloseTo(b.m.yX - b.ot(), 6);
      expect(Math.max(...ys) + b.thick() / 2).toBeCloseTo(b.m.yBase + b.ob(), 6);
    }
  });

  it('draws a superellipse at roundness 0 and an ellipse at roundness 1', () => {
    const a = Math.PI / 4;
    const square = builder({ roundness: 0 }).superPoint(0, 0, 1, 1, a);
    const round = builder({ roundness: 1 }).superPoint(0, 0, 1, 1, a);
    expect(round.x).toBeCloseTo(Math.SQRT1_2, 12);
    expect(square.x).toBeCloseTo(Math.SQRT1_2 ** (2 / 4.6), 12);
    expect(square.x ** 4.6 + square.y ** 4.6).toBeCloseTo(1, 12);
  });
});

describe('serifs', () => {
  const serifs = (letter: string, terminal: GlyphParams['terminal']) =>
    constructLetter(letter, params({ terminal })).strokes.filter((s) => s.role === 'serif');

  it.each(['flat', 'round'] as const)('%s terminals draw no serifs', (terminal) => {
    for (const letter of 'nHAxI1') expect(serifs(letter, terminal)).toEqual([]);
  });

  it('gives a lower-case stem a left head and feet on both sides, a capital stem heads on both sides', () => {
    const sides = (letter: string) =>
      serifs(letter, 'serif')
        .map((s) => `${s.points[0].y < 0.5 ? 'head' : 'foot'} ${s.points[1].x < s.points[0].x ? 'left' : 'right'}`)
        .sort();
    expect(sides('ı')).toEqual(['foot left', 'foot right', 'head left']);
    expect(sides('I')).toEqual(['foot left', 'foot right', 'head left', 'head right']);
  });

  it('builds each serif as one closed, positively wound outline that starts on the guide', () => {
    for (const terminal of ['serif', 'slab'] as const) {
      for (const s of serifs('I', terminal)) {
        const [contour] = s.outline!;
        let area = 0;
        contour.forEach((p, i) => {
          const q = contour[(i + 1) % contour.length];
          area += p.x * q.y - q.x * p.y;
        });
        expect(area).toBeGreaterThan(0);
        expect(contour.some((n) => n.y === 0.14 || n.y === 0.78)).toBe(true);
      }
    }
  });

  it('logs the serif shape', () => {
    const ids = constructLetter('I', params({ terminal: 'slab', serifSize: 0.5 })).applied.filter((a) => a.id === 'serif-anchor');
    expect(ids.map((a) => a.detail)).toEqual(['slab top serif, 2.7× stem wide, nearly square', 'slab bottom serif, 2.7× stem wide, nearly square']);
    const bracketed = constructLetter('I', params({ terminal: 'serif', contrast: 1.35 })).applied.find((a) => a.id === 'serif-anchor');
    expect(bracketed?.detail).toBe('serif top serif, 2.7× stem wide, bracketed');
  });
});

describe('slant', () => {
  it('leaves an upright letter unsheared', () => {
    const r = constructLetter('H', params({ slant: 0 }));
    expect(r.strokes.every((s) => s.shear === undefined)).toBe(true);
    expect(r.applied.some((a) => a.id === 'slant-shear')).toBe(false);
  });

  it('shears every stroke around the baseline and moves serif outlines with it', () => {
    const upright = constructLetter('I', params({ terminal: 'serif' }));
    const slanted = constructLetter('I', params({ terminal: 'serif', slant: 12 }));
    const k = Math.tan((12 * Math.PI) / 180);
    for (const s of slanted.strokes) expect(s.shear).toEqual({ k, y0: 0.78 });
    expect(slanted.applied.find((a) => a.id === 'slant-shear')?.detail).toBe('12.0° around the baseline');
    const before = upright.strokes.find((s) => s.outline)!.outline![0];
    const after = slanted.strokes.find((s) => s.outline)!.outline![0];
    after.forEach((n, i) => {
      expect(n.y).toBe(before[i].y);
      expect(n.x).toBeCloseTo(before[i].x + (0.78 - before[i].y) * k, 12);
    });
  });
});

describe('aperture', () => {
  it('opens c by 22° at aperture 0 and 58° at aperture 1', () => {
    const detail = (aperture: number) =>
      constructLetter('c', params({ aperture })).applied.find((a) => a.id === 'aperture')?.detail;
    expect(detail(0)).toBe('terminals stop 22° short of closing');
    expect(detail(1)).toBe('terminals stop 58° short of closing');
  });

  it('opens the s of a heavy face further so its terminals clear the spine', () => {
    const heavy = constructLetter('s', params({ weight: 0.2, xHeight: 0.7, aperture: 0 })).applied.filter((a) => a.id === 'aperture');
    expect(heavy[0].detail).toMatch(/^terminals opened to \d+° so the stroke clears the spine$/);
    const light = constructLetter('s', params({ weight: 0.05, aperture: 0.7 })).applied.filter((a) => a.id === 'aperture');
    expect(light).toEqual([{ id: 'aperture', detail: 'terminals stop 47° short of closing' }]);
  });
});

describe('apex-cut', () => {
  it('logs the cut only when a mitred corner would pass its clip line', () => {
    const cut = (letter: string, p: Partial<GlyphParams>) =>
      constructLetter(letter, params(p)).applied.some((a) => a.id === 'apex-cut');
    expect(cut('N', { weight: 0.2 })).toBe(true);
    expect(cut('H', { weight: 0.2 })).toBe(false);
    // The apexes of v and A are placed so that their corners land on the overshoot line, not past it.
    for (const weight of [0.035, 0.1, 0.24]) {
      expect(cut('v', { weight })).toBe(false);
      expect(cut('A', { weight })).toBe(false);
    }
  });
});

describe('stem', () => {
  it('pulls round caps in so they end on the guide, and collapses a stem too short for its caps', () => {
    const b = builder({ terminal: 'round' });
    const a = b.nib(Math.PI / 2);
    b.stem(0.5, b.m.yX, b.m.yBase);
    expect(b.strokes[0].points).toEqual([
      { x: 0.5, y: b.m.yX + a / 2 },
      { x: 0.5, y: b.m.yBase - a / 2 },
    ]);
    b.stem(0.3, b.m.yBase - 0.01, b.m.yBase);
    const mid = b.m.yBase - 0.005;
    expect(b.strokes[1].points.map((q) => q.y)).toEqual([mid - 1e-4, mid + 1e-4]);
  });

  it('never stores an empty or zero-width stroke', () => {
    const b = builder();
    b.push({ points: [], size: 0.1 });
    b.push({ points: [{ x: 0, y: 0 }], size: 0 });
    b.push({ points: [{ x: 0, y: 0 }], size: -1 });
    b.arc(0.5, 0.5, 0, 0, 0, 1);
    expect(b.strokes).toEqual([]);
  });
});
