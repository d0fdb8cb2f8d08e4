// The eight letter measures the legibility report reads, taken from the outlined strokes of H, x,
// n, o, e, c, O and I. Em units, y up from the baseline (the work area's em is its unit).
import { letterInk } from '../letters/ink';
import { signedArea } from '../outline';
import { horizontalRuns, polygonBounds, runWidth, verticalRuns, type FontPolygon } from '../reading/scan';
import { WORK_AREA, type Stroke } from '../types';

export interface LetterMeasures {
  capH: number;
  xh: number;
  stem: number;
  /** The white between the n's first two runs at half its height; 0 when there is none. */
  nCounter: number;
  /** The least of the o's vertical runs through its centre and the H's crossbar runs; 0 when unmeasured. */
  thin: number;
  /** The area of the e's counters; 0 when closed or absent. */
  eEye: number;
  /** The c's opening; 0 when closed or absent. */
  cAperture: number;
  /** The O's width; 0 when absent. */
  oWidth: number;
  iStroke: number;
}

export const MEASURED_LETTERS = ['H', 'x', 'n', 'o', 'e', 'c', 'O', 'I'] as const;

/** A letter's ink as y-up polygons; null without ink. */
function inkOf(strokes: readonly Stroke[] | undefined): FontPolygon[] | null {
  if (!strokes?.length) return null;
  const ink = letterInk(strokes).map((p) => p.map((v) => ({ x: v.x, y: WORK_AREA.yBase - v.y })));
  return ink.length ? ink : null;
}

function eyeArea(ink: FontPolygon[] | null): number {
  if (!ink) return 0;
  const areas = ink.map(signedArea);
  const largest = areas.reduce((a, b) => (Math.abs(b) > Math.abs(a) ? b : a), 0);
  return areas.filter((a) => Math.sign(a) === -Math.sign(largest)).reduce((sum, a) => sum + Math.abs(a), 0);
}

function apertureOf(ink: FontPolygon[] | null): number {
  const box = ink && polygonBounds(ink);
  if (!ink || !box) return 0;
  for (const f of [0.92, 0.85, 0.78]) {
    const runs = verticalRuns(ink, box.xMin + f * (box.xMax - box.xMin));
    if (runs.length >= 2) return Math.max(0, runs[runs.length - 1].start - runs[0].end);
  }
  return 0;
}

/** The measures of a set of letters; null without an H, an x and an n of positive height. */
export function letterMeasures(letters: Readonly<Record<string, readonly Stroke[] | undefined>>): LetterMeasures | null {
  const H = inkOf(letters.H);
  const x = inkOf(letters.x);
  const n = inkOf(letters.n);
  const hBox = H && polygonBounds(H);
  const xBox = x && polygonBounds(x);
  const nBox = n && polygonBounds(n);
  if (!H || !n || !hBox || !xBox || !nBox || hBox.yMax <= 0 || xBox.yMax <= 0) return null;
  const capH = hBox.yMax;
  const xh = xBox.yMax;

  const nRuns = horizontalRuns(n, nBox.yMax / 2);
  const stem = runWidth(nRuns[0]);
  const nCounter = nRuns.length >= 2 ? nRuns[1].start - nRuns[0].end : 0;

  const thins: number[] = [];
  const o = inkOf(letters.o);
  const oBox = o && polygonBounds(o);
  if (o && oBox) for (const r of verticalRuns(o, (oBox.xMin + oBox.xMax) / 2)) thins.push(runWidth(r));
  for (const r of verticalRuns(H, (hBox.xMin + hBox.xMax) / 2)) {
    const mid = (r.start + r.end) / 2;
    if (mid >= 0.15 * capH && mid <= 0.85 * capH) thins.push(runWidth(r));
  }
  const thin = thins.length ? Math.min(...thins) : 0;

  const O = inkOf(letters.O);
  const OBox = O && polygonBounds(O);
  const I = inkOf(letters.I);
  const iRun = I ? horizontalRuns(I, capH / 2)[0] : undefined;

  return {
    capH,
    xh,
    stem,
    nCounter,
    thin,
    eEye: eyeArea(inkOf(letters.e)),
    cAperture: apertureOf(inkOf(letters.c)),
    oWidth: OBox ? OBox.xMax - OBox.xMin : 0,
    iStroke: iRun ? runWidth(iRun) : stem,
  };
}
