// Where the anatomy parts sit on a face's real letters. Each part is found on the letter that shows it
// best by scanning the letter's outline (font units, y up, baseline at 0): the stem is the left
// upright of H, the bowl the right side of b, the eye the closed space above the crossbar of e, and
// so on. A part the face does not have (serifs on a sans, the ear of a one-storey g) is left out, so
// every dot lands on its part in the face that is drawn.
import { horizontalRuns, polygonBounds, runCentre, runWidth, verticalRuns, type FontPolygon, type Run } from '../glyphs/reading/scan';

export type PolygonsOf = (letter: string) => FontPolygon[] | null | undefined;

/** The letters the drill draws: capitals on the first row, lowercase on the second. */
export const ANATOMY_ROWS = ['HATRSQ', 'bcegp'] as const;

export interface FaceLines {
  capHeight: number;
  xHeight: number;
  /** The top of the b: how high ascenders reach. */
  ascender: number;
  /** The bottom of the p: how low descenders drop (negative). */
  descender: number;
}

export interface AnatomyDot {
  part: string;
  letter: string;
  /** Font units from the letter's origin, y up. */
  x: number;
  y: number;
  /** Ink parts sit on the outline's ink; spaces (counter, eye) sit in the white the ink encloses. */
  on: 'ink' | 'space';
}

/** True where the letter has ink at (x, y). */
export function inkAt(polygons: readonly FontPolygon[], x: number, y: number): boolean {
  return horizontalRuns(polygons, y).some((r) => r.start <= x && x <= r.end);
}

/** True where (x, y) is white with ink on all four sides of it, as inside a counter. */
export function enclosedAt(polygons: readonly FontPolygon[], x: number, y: number): boolean {
  const across = horizontalRuns(polygons, y);
  const up = verticalRuns(polygons, x);
  return (
    !inkAt(polygons, x, y) &&
    across.some((r) => r.end < x) &&
    across.some((r) => r.start > x) &&
    up.some((r) => r.end < y) &&
    up.some((r) => r.start > y)
  );
}

/** The face's lines from its own letters: the tops of H, x and b, the bottom of p. */
export function measureLines(polygonsOf: PolygonsOf): FaceLines | null {
  const top = (letter: string) => polygonBounds(polygonsOf(letter) ?? [])?.yMax;
  const capHeight = top('H');
  const xHeight = top('x');
  const ascender = top('b');
  const descender = polygonBounds(polygonsOf('p') ?? [])?.yMin;
  if (capHeight === undefined || xHeight === undefined || ascender === undefined || descender === undefined) return null;
  return { capHeight, xHeight, ascender, descender };
}

type Finder = (polygons: FontPolygon[], lines: FaceLines) => { x: number; y: number } | null;

/** Along the line at y, when it crosses at least `least` strokes: the point `pick` takes from them. */
function across(polygons: FontPolygon[], y: number, least: number, pick: (runs: Run[]) => number) {
  const runs = horizontalRuns(polygons, y);
  return runs.length >= least ? { x: pick(runs), y } : null;
}
const first = (runs: Run[]) => runCentre(runs[0]);
const last = (runs: Run[]) => runCentre(runs[runs.length - 1]);
const centreOf = (run: Run, y: number) => ({ x: runCentre(run), y });

/** A point just inside the end of a stroke that runs out to `run.end`, as deep as half the stroke. */
function nearEnd(run: Run, y: number, stroke: number) {
  return { x: run.end - Math.min(runWidth(run) / 2, Math.max(stroke / 2, 1)), y };
}

/** The run along the line at y that reaches furthest right within a band, and its height. */
function furthestRight(polygons: FontPolygon[], from: number, to: number): { run: Run; y: number } | null {
  let best: { run: Run; y: number } | null = null;
  for (let i = 0; i <= 40; i++) {
    const y = from + ((to - from) * i) / 40;
    const runs = horizontalRuns(polygons, y);
    const last = runs[runs.length - 1];
    if (last && (!best || last.end > best.run.end)) best = { run: last, y };
  }
  return best;
}

const boundsCentreX = (polygons: FontPolygon[]) => {
  const b = polygonBounds(polygons)!;
  return (b.xMin + b.xMax) / 2;
};

// Each finder answers with a point, or null when this face's letter does not show the part.
const FINDERS: { part: string; letter: string; on: 'ink' | 'space'; find: Finder }[] = [
  {
    part: 'stem', letter: 'H', on: 'ink',
    find: (p, l) => across(p, l.capHeight * 0.3, 2, first),
  },
  {
    part: 'crossbar', letter: 'H', on: 'ink',
    find: (p, l) => {
      const x = boundsCentreX(p);
      // White above and below the bar, or it is no bar.
      const bar = verticalRuns(p, x).find((r) => r.start > l.capHeight * 0.1 && r.end < l.capHeight * 0.9);
      return bar ? { x, y: runCentre(bar) } : null;
    },
  },
  {
    // A serif widens the foot of the stem past the stem itself.
    part: 'serif', letter: 'H', on: 'ink',
    find: (p, l) => {
      const stem = horizontalRuns(p, l.capHeight * 0.3)[0];
      const footY = l.capHeight * 0.02;
      const foot = horizontalRuns(p, footY)[0];
      if (!stem || !foot || stem.start - foot.start < runWidth(stem) * 0.3) return null;
      return { x: (foot.start + stem.start) / 2, y: footY };
    },
  },
  {
    part: 'apex', letter: 'A', on: 'ink',
    find: (p) => {
      const b = polygonBounds(p)!;
      const y = b.yMax - (b.yMax - b.yMin) * 0.04;
      const runs = horizontalRuns(p, y);
      // The strokes meet in a point or a narrow flat, not across the letter's width.
      return runs.length === 1 && runWidth(runs[0]) < (b.xMax - b.xMin) * 0.4 ? centreOf(runs[0], y) : null;
    },
  },
  {
    // The arm of T reaches out left of the stem; its middle, halfway out, on the bar's thickness.
    part: 'arm', letter: 'T', on: 'ink',
    find: (p, l) => {
      const stem = horizontalRuns(p, l.capHeight * 0.4);
      const b = polygonBounds(p)!;
      if (stem.length !== 1) return null;
      const x = (b.xMin + stem[0].start) / 2;
      const bar = verticalRuns(p, x).filter((r) => r.start > l.capHeight * 0.6).pop();
      return bar ? { x, y: runCentre(bar) } : null;
    },
  },
  {
    // The leg of R is the rightmost stroke low down.
    part: 'leg', letter: 'R', on: 'ink',
    find: (p, l) => across(p, l.capHeight * 0.15, 2, last),
  },
  {
    // Through the middle of the S: the lower stroke, the spine, the upper stroke.
    part: 'spine', letter: 'S', on: 'ink',
    find: (p, l) => {
      const x = boundsCentreX(p);
      const runs = verticalRuns(p, x);
      if (runs.length < 3) return null;
      const spine = runs.reduce((best, r) => (Math.abs(runCentre(r) - l.capHeight / 2) < Math.abs(runCentre(best) - l.capHeight / 2) ? r : best));
      return { x, y: runCentre(spine) };
    },
  },
  {
    // The tail of Q is the ink that leaves the round: below its bottom, or right of its widest point.
    part: 'tail', letter: 'Q', on: 'ink',
    find: (p, l) => {
      const b = polygonBounds(p)!;
      const belly = horizontalRuns(p, l.capHeight / 2);
      if (belly.length < 2) return null;
      const bowlRight = belly[belly.length - 1].end;
      const overshoot = l.capHeight * 0.04;
      if (b.yMin < -overshoot * 1.5) {
        const y = (b.yMin - overshoot) / 2;
        const runs = horizontalRuns(p, y);
        const run = runs[runs.length - 1];
        return run ? centreOf(run, y) : null;
      }
      const out = furthestRight(p, 0, l.capHeight * 0.3);
      if (!out || out.run.end < bowlRight + overshoot) return null;
      return { x: (Math.max(out.run.start, bowlRight) + out.run.end) / 2, y: out.y };
    },
  },
  {
    part: 'ascender', letter: 'b', on: 'ink',
    find: (p, l) => (l.ascender < l.xHeight * 1.15 ? null : across(p, (l.xHeight + l.ascender) / 2, 1, first)),
  },
  {
    part: 'bowl', letter: 'b', on: 'ink',
    find: (p, l) => across(p, l.xHeight / 2, 2, last),
  },
  {
    part: 'counter', letter: 'b', on: 'space',
    find: (p, l) => across(p, l.xHeight / 2, 2, (runs) => (runs[0].end + runs[runs.length - 1].start) / 2),
  },
  {
    // The upper end of c, where its top stroke stops short on the right.
    part: 'terminal', letter: 'c', on: 'ink',
    find: (p, l) => {
      const side = horizontalRuns(p, l.xHeight / 2)[0];
      const end = furthestRight(p, l.xHeight * 0.55, l.xHeight);
      if (!side || !end || end.run.end < runCentre(side) + runWidth(side)) return null;
      return nearEnd(end.run, end.y, runWidth(side));
    },
  },
  {
    // Up the middle of e: the lower stroke, the crossbar, the top; the eye is the white between the last two.
    part: 'eye', letter: 'e', on: 'space',
    find: (p) => {
      const x = boundsCentreX(p);
      const runs = verticalRuns(p, x);
      if (runs.length < 3) return null;
      const [bar, top] = runs.slice(-2);
      return { x, y: (bar.end + top.start) / 2 };
    },
  },
  {
    // Only a two-storey g has an ear: up its middle there is white both above and below the baseline.
    part: 'ear', letter: 'g', on: 'ink',
    find: (p, l) => {
      const runs = verticalRuns(p, boundsCentreX(p));
      const gaps = runs.slice(1).map((r, i) => (runs[i].end + r.start) / 2);
      if (!gaps.some((y) => y > 0) || !gaps.some((y) => y < 0)) return null;
      const bowl = horizontalRuns(p, l.xHeight * 0.6);
      const ear = furthestRight(p, l.xHeight * 0.75, polygonBounds(p)!.yMax);
      if (bowl.length < 2 || !ear || ear.run.end < bowl[bowl.length - 1].end + runWidth(bowl[0]) * 0.3) return null;
      return nearEnd(ear.run, ear.y, runWidth(bowl[0]));
    },
  },
  {
    part: 'descender', letter: 'p', on: 'ink',
    find: (p, l) => (l.descender > -l.xHeight * 0.1 ? null : across(p, l.descender / 2, 1, first)),
  },
];

/** Every part this face shows, each on the letter that shows it, checked against the outline. */
export function locateParts(polygonsOf: PolygonsOf, lines: FaceLines): AnatomyDot[] {
  const dots: AnatomyDot[] = [];
  for (const f of FINDERS) {
    const polygons = polygonsOf(f.letter);
    if (!polygons?.length) continue;
    const at = f.find(polygons, lines);
    // A point that misses what it should sit on means the letter is drawn some other way: no dot.
    if (!at || !(f.on === 'ink' ? inkAt(polygons, at.x, at.y) : enclosedAt(polygons, at.x, at.y))) continue;
    dots.push({ part: f.part, letter: f.letter, on: f.on, x: at.x, y: at.y });
  }
  return dots;
}
