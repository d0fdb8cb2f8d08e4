// "What your hand did": a hand-drawn letter read against the guides, the student's other hand-made
// letters and the engine's own letter at the current dials. Each finding says what was seen, why it
// matters and how to fix it, and may carry a dashed mark at the height it talks about.
import { needsGeneralOutliner, outlineStroke } from '../outline';
import { ruleById } from '../letters/rules';
import { WORK_AREA, type RuleId, type Stroke } from '../types';

export type HandFindingKind =
  | 'short'
  | 'tall'
  | 'flat-top'
  | 'ascender-at-cap'
  | 'descender-short'
  | 'descender-deep'
  | 'floating'
  | 'sinking'
  | 'flat-bottom'
  | 'two-pens'
  | 'heavy-horizontals'
  | 'stems-disagree'
  | 'weight-differs'
  | 'lean-differs'
  | 'width-differs';

export type GuideId = 'x' | 'cap' | 'base' | 'desc';

export interface FindingMark {
  y: number;
  label: 'your highest ink' | 'your lowest ink' | 'your ascender';
  guide: GuideId;
}

export interface HandFinding {
  kind: HandFindingKind;
  severity: 'warn' | 'note';
  title: string;
  saw: string;
  why: string;
  fix: string;
  rule?: RuleId;
  mark?: FindingMark;
}

export interface HandReadingInput {
  letter: string;
  strokes: readonly Stroke[];
  /** The x-height dial (share of the cap height). */
  xHeight: number;
  /** Every hand-made letter's strokes, this one included when it is hand-made. */
  handLetters: Readonly<Record<string, readonly Stroke[]>>;
  /** The engine's letter at the current dials. */
  engine: readonly Stroke[];
}

const X_HEIGHT_LETTERS = 'acemnorsuvwxz';
const ASCENDER_LETTERS = 'bdfhkl';
const DESCENDER_LETTERS = 'gjpqy';
const ROUND_TOPS = 'aceosgpqnmhrCGOQS023689A';
const ROUND_BOTTOMS = 'ceosubdCGOSUJ035689';
const POINTED_BOTTOMS = 'vwVWMN';
const BASELINE_EXEMPT = 'JQ';
const CAP = WORK_AREA.capHeight;

const pctCap = (d: number) => Math.round((Math.abs(d) / CAP) * 100);
const pctEm = (d: number) => (d * 100).toFixed(1);
const deg = (a: number) => String(Math.round(a));
const reason = (id: RuleId) => ruleById(id)?.reason ?? '';

interface Box {
  x0: number;
  x1: number;
  y0: number;
  y1: number;
}

/** The ink bounds of strokes as the font will fill them; null with no ink. */
export function inkBounds(strokes: readonly Stroke[]): Box | null {
  let b: Box | null = null;
  const take = (x0: number, x1: number, y0: number, y1: number) => {
    if (![x0, x1, y0, y1].every(Number.isFinite)) return;
    b = b ? { x0: Math.min(b.x0, x0), x1: Math.max(b.x1, x1), y0: Math.min(b.y0, y0), y1: Math.max(b.y1, y1) } : { x0, x1, y0, y1 };
  };
  for (const s of strokes) {
    if (needsGeneralOutliner(s)) {
      for (const polygon of outlineStroke(s)) for (const p of polygon) take(p.x, p.x, p.y, p.y);
    } else if (s.size > 0) {
      // A round pen's ink is its path widened by half the pen on every side.
      const r = s.size / 2;
      for (const p of s.points) take(p.x - r, p.x + r, p.y - r, p.y + r);
    }
  }
  return b;
}

interface Shape {
  length: number;
  width: number;
  height: number;
  /** The pen: the stroke's size, or the mean of its own point widths. */
  pen: number;
  /** Degrees from vertical between the top and bottom ends, positive leaning right. */
  lean: number;
}

function shapeOf(s: Stroke): Shape | null {
  const pts = s.points;
  if (!pts.length) return null;
  let length = 0;
  for (let i = 1; i < pts.length; i++) length += Math.hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
  const xs = pts.map((p) => p.x);
  const ys = pts.map((p) => p.y);
  const first = pts[0];
  const last = pts[pts.length - 1];
  const [top, bottom] = first.y <= last.y ? [first, last] : [last, first];
  const pen = pts.some((p) => p.w !== undefined) ? pts.reduce((sum, p) => sum + (p.w ?? s.size), 0) / pts.length : s.size;
  return {
    length,
    width: Math.max(...xs) - Math.min(...xs),
    height: Math.max(...ys) - Math.min(...ys),
    pen,
    lean: (Math.atan2(top.x - bottom.x, bottom.y - top.y) * 180) / Math.PI,
  };
}

const shapes = (strokes: readonly Stroke[]): Shape[] => strokes.flatMap((s) => shapeOf(s) ?? []);
const upright = (s: Shape, min: number) => s.height > 2.5 * s.width && s.height > min;
const mean = (v: readonly number[]) => v.reduce((a, b) => a + b, 0) / v.length;
function median(v: readonly number[]): number {
  const s = [...v].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** Pen sizes of strokes longer than 0.05, and leans of upright strokes: the figures a family is measured by. */
function penSizes(list: readonly Shape[]): number[] {
  return list.filter((s) => s.length > 0.05).map((s) => s.pen);
}
function leans(list: readonly Shape[]): number[] {
  return list.filter((s) => upright(s, 0.1)).map((s) => s.lean);
}

interface TopGuide {
  y: number;
  name: 'x-height' | 'ascender line' | 'cap line';
  id: GuideId;
}

function topGuide(letter: string, xHeight: number): TopGuide | null {
  const yX = WORK_AREA.yBase - CAP * xHeight;
  if (X_HEIGHT_LETTERS.includes(letter) || 'gpqy'.includes(letter)) return { y: yX, name: 'x-height', id: 'x' };
  if (ASCENDER_LETTERS.includes(letter)) return { y: WORK_AREA.yAsc, name: 'ascender line', id: 'cap' };
  if (/^\p{Ll}$/u.test(letter)) return null;
  // Capitals, figures and other letters; punctuation has no top to hold to a guide.
  return /^[\p{L}\p{N}]$/u.test(letter) ? { y: WORK_AREA.yCap, name: 'cap line', id: 'cap' } : null;
}

/** The findings on one letter, in the order they are tested. */
export function readHand(input: HandReadingInput): HandFinding[] {
  const { letter, strokes } = input;
  const ink = inkBounds(strokes);
  if (!ink) return [];
  const out: HandFinding[] = [];
  const highest: FindingMark['label'] = 'your highest ink';

  const guide = topGuide(letter, input.xHeight);
  const roundTop = ROUND_TOPS.includes(letter);
  if (guide) {
    const below = ink.y0 - guide.y;
    if (below > 0.025) {
      out.push({
        kind: 'short',
        severity: 'warn',
        title: `short of the ${guide.name}`,
        saw: `the top of your ${letter} stops ${pctCap(below)}% of the cap height below the ${guide.name}.`,
        why: 'Letters that share a guide share a height. A short n beside a full-height m makes the word bounce, and the reader feels the bounce before they can name it.',
        fix: `Extend the strokes up to the ${guide.name}, or lift the whole letter. Round and pointed tops may go a touch past it.`,
        mark: { y: ink.y0, label: highest, guide: guide.id },
      });
    } else if (-below > (roundTop ? 0.035 : 0.022)) {
      out.push({
        kind: 'tall',
        severity: 'warn',
        title: `over the ${guide.name}`,
        saw: `the top of your ${letter} rises ${pctCap(below)}% of the cap height above the ${guide.name}.`,
        why: roundTop
          ? 'A curve may overshoot the line a little so it looks level with the flats. Past about two percent of the em it stops reading as correction and starts reading as a taller letter.'
          : 'A flat top that pokes above its guide reads as a different size, and the word loses its even top edge.',
        fix: `Bring the top down to the ${guide.name}${roundTop ? ', letting the curve pass it only by the coral band' : ''}.`,
        ...(roundTop ? { rule: 'overshoot' as const } : {}),
        mark: { y: ink.y0, label: highest, guide: guide.id },
      });
    }
    if (roundTop && Math.abs(below) <= 0.006) {
      out.push({
        kind: 'flat-top',
        severity: 'note',
        title: 'no overshoot at the top',
        saw: `the round top of your ${letter} stops exactly on the ${guide.name}.`,
        why: reason('overshoot'),
        fix: 'Let the curve rise about 1.8% of the em past the line, into the coral band. It will look level; it is not.',
        rule: 'overshoot',
        mark: { y: ink.y0, label: highest, guide: guide.id },
      });
    }
  }
  if (ASCENDER_LETTERS.includes(letter) && Math.abs(ink.y0 - WORK_AREA.yCap) <= 0.008) {
    out.push({
      kind: 'ascender-at-cap',
      severity: 'note',
      title: 'ascender stops at the cap line',
      saw: `the ascender of your ${letter} ends on the cap line, not above it.`,
      why: reason('ascender-over-cap'),
      fix: 'Most text faces let the ascender rise about 1.4% of the em above the capitals. Try it next to an H.',
      rule: 'ascender-over-cap',
      mark: { y: ink.y0, label: 'your ascender', guide: 'cap' },
    });
  }

  const lowest: FindingMark['label'] = 'your lowest ink';
  if (DESCENDER_LETTERS.includes(letter)) {
    const { yBase, yDesc } = WORK_AREA;
    if (yDesc - ink.y1 > 0.04) {
      out.push({
        kind: 'descender-short',
        severity: 'warn',
        title: 'descender stops short',
        saw: `your ${letter} reaches ${Math.round(Math.max(0, (ink.y1 - yBase) / (yDesc - yBase)) * 100)}% of the way to the descender line.`,
        why: 'The descenders set the depth of a line of text. One that stops early looks timid beside the others and crowds the letter above the baseline.',
        fix: 'Carry the tail down to the descender line. It is allowed to be the longest stroke in the letter.',
        mark: { y: ink.y1, label: lowest, guide: 'desc' },
      });
    } else if (ink.y1 - yDesc > 0.03) {
      out.push({
        kind: 'descender-deep',
        severity: 'warn',
        title: 'descender runs deep',
        saw: `your ${letter} drops ${pctCap(ink.y1 - yDesc)}% of the cap height below the descender line.`,
        why: 'Descenders that go past the line collide with the ascenders of the next line of text.',
        fix: 'Stop the tail at the descender line, or shorten the hook.',
        mark: { y: ink.y1, label: lowest, guide: 'desc' },
      });
    }
  } else if (/^[\p{L}\p{N}]$/u.test(letter) && !BASELINE_EXEMPT.includes(letter)) {
    const curved = ROUND_BOTTOMS.includes(letter) || POINTED_BOTTOMS.includes(letter);
    const above = WORK_AREA.yBase - ink.y1;
    if (above > 0.02) {
      out.push({
        kind: 'floating',
        severity: 'warn',
        title: 'floating above the baseline',
        saw: `the lowest ink of your ${letter} is ${pctCap(above)}% of the cap height above the baseline.`,
        why: 'Every letter in a word sits on the same invisible floor. One that floats reads as a mistake before it can read as a style.',
        fix: `Bring the feet down to the baseline.${curved ? ' A round or pointed bottom may dip a touch below it.' : ''}`,
        mark: { y: ink.y1, label: lowest, guide: 'base' },
      });
    } else if (-above > (curved ? 0.035 : 0.025)) {
      out.push({
        kind: 'sinking',
        severity: 'warn',
        title: 'sinking below the baseline',
        saw: `the lowest ink of your ${letter} is ${pctCap(above)}% of the cap height below the baseline.`,
        why: curved
          ? 'A curve may pass the baseline a little to look level. Past about one and a half percent of the em it stops reading as correction and starts reading as a letter that fell.'
          : 'A flat foot that drops below the line looks like it fell through the floor. Only descenders go below.',
        fix: `Lift the bottom to the baseline${curved ? ', letting the curve pass it only by the coral band' : ''}.`,
        ...(curved ? { rule: 'overshoot' as const } : {}),
        mark: { y: ink.y1, label: lowest, guide: 'base' },
      });
    }
    if (curved && Math.abs(above) <= 0.005) {
      out.push({
        kind: 'flat-bottom',
        severity: 'note',
        title: 'no overshoot at the baseline',
        saw: `the ${POINTED_BOTTOMS.includes(letter) ? 'point' : 'curve'} of your ${letter} stops exactly on the baseline.`,
        why: reason('overshoot'),
        fix: 'Let it dip about 1.2% of the em below the line, into the coral band. Then it will look like it sits.',
        rule: 'overshoot',
        mark: { y: ink.y1, label: lowest, guide: 'base' },
      });
    }
  }

  const own = shapes(strokes);
  const long = own.filter((s) => s.length > 0.12);
  const groups = [long.filter((s) => s.height > 2 * s.width), long.filter((s) => s.width > 2 * s.height), long.filter((s) => !(s.height > 2 * s.width) && !(s.width > 2 * s.height))];
  for (const group of groups) {
    if (group.length < 2) continue;
    const pens = group.map((s) => s.pen);
    const [a, b] = [Math.min(...pens), Math.max(...pens)];
    if (b > 1.7 * a) {
      out.push({
        kind: 'two-pens',
        severity: 'warn',
        title: 'two different pens',
        saw: `strokes of your ${letter} that run the same way range from ${pctEm(a)}% of the em to ${pctEm(b)}% of the em wide.`,
        why: 'A typeface is one pen. Thick and thin may vary, but by a rule: the broad nib makes the downstrokes thick and the horizontals and joins thin. Two uprights of different widths follow no rule, so they read as different hands.',
        fix: 'Keep one brush per letter. If you want contrast, thin only the horizontals, the joins, and the strokes that run along the pen angle.',
        rule: 'nib-contrast',
      });
      break;
    }
  }

  const horizontals = own.filter((s) => s.width > 2.5 * s.height && s.width > 0.08);
  const uprights = own.filter((s) => upright(s, 0.08));
  if (horizontals.length && uprights.length) {
    const h = mean(horizontals.map((s) => s.pen));
    const v = mean(uprights.map((s) => s.pen));
    if (h >= 0.98 * v) {
      const figures = `(${pctEm(h)}% of the em against ${pctEm(v)}% of the em)`;
      out.push({
        kind: 'heavy-horizontals',
        severity: 'note',
        title: 'horizontals as heavy as stems',
        saw: h > 1.02 * v ? `your crossbars are ${Math.round((h / v - 1) * 100)}% heavier than your stems ${figures}.` : `your crossbars are as wide as your stems ${figures}.`,
        why: reason('optical-horizontal'),
        fix: 'Draw the horizontals about 10% thinner than the stems. They will look equal.',
        rule: 'optical-horizontal',
      });
    }
  }

  const ownLeans = leans(own);
  if (ownLeans.length >= 2) {
    const [lo, hi] = [Math.min(...ownLeans), Math.max(...ownLeans)];
    if (hi - lo > 6) {
      out.push({
        kind: 'stems-disagree',
        severity: 'warn',
        title: 'stems disagree on a lean',
        saw: `the uprights of your ${letter} lean between ${deg(lo)}° and ${deg(hi)}°.`,
        why: 'A slant is a decision the whole letter makes. Two stems at different angles read as a wobble, not a style.',
        fix: 'Pick one angle and redraw the stems parallel. Upright is 0°; a text italic leans about 8° to 12°.',
        rule: 'slant-shear',
      });
    }
  }

  const family = Object.values(input.handLetters).map(shapes);
  const familySizes = family.flatMap(penSizes);
  const ownSizes = penSizes(own);
  if (family.length >= 2 && familySizes.length && ownSizes.length) {
    const a = median(ownSizes);
    const b = median(familySizes);
    if (a > 1.3 * b || a < 0.77 * b) {
      out.push({
        kind: 'weight-differs',
        severity: 'warn',
        title: a > b ? 'heavier than your other letters' : 'lighter than your other letters',
        saw: `your ${letter} is drawn at ${pctEm(a)}% of the em; the rest of your letters sit around ${pctEm(b)}% of the em.`,
        why: 'Weight is the first thing a reader feels in a word. One letter that is bolder or thinner than its neighbours pulls the eye to itself, and the word stops being a word.',
        fix: 'Match the brush to your other letters, or apply the new size to all of them and decide with the whole alphabet on screen.',
      });
    }
  }

  const familyLeans = family.flatMap(leans);
  if (ownLeans.length && familyLeans.length) {
    const a = mean(ownLeans);
    const b = mean(familyLeans);
    if (Math.abs(a - b) > 5) {
      out.push({
        kind: 'lean-differs',
        severity: 'warn',
        title: 'leans differently from the family',
        saw: `your ${letter} leans ${deg(a)}°; your other letters lean ${deg(b)}°.`,
        why: 'A word set in one face has one posture. A letter with its own lean looks pasted in from another font.',
        fix: `Redraw the uprights at about ${deg(b)}°, or give the whole family the new lean.`,
        rule: 'slant-shear',
      });
    }
  }

  const engineInk = inkBounds(input.engine);
  const w = ink.x1 - ink.x0;
  const e = engineInk ? engineInk.x1 - engineInk.x0 : 0;
  if (w > 0.02 && e > 0.02 && (w > 1.4 * e || w < 0.7 * e)) {
    const wider = w > e;
    out.push({
      kind: 'width-differs',
      severity: 'note',
      title: wider ? 'wider than the family would draw it' : 'narrower than the family would draw it',
      saw: `your ${letter} is ${Math.round(Math.abs(w / e - 1) * 100)}% ${wider ? 'wider' : 'narrower'} than the engine's ${letter} at these dials.`,
      why: 'Widths are part of the rhythm. An m is about one and a half n, an i about a third. A letter that drifts from the family\'s proportions changes the texture of every word it lands in.',
      fix: 'Compare against the coral ghost in the letterform view. Match its width, or move the width dial so the family meets you.',
      rule: 'bowl-proportion',
    });
  }
  return out;
}

/** The kept-finding key of a finding on a letter, and the name undo labels use for a key. */
export const findingKey = (letter: string, kind: HandFindingKind | string): string => `${letter}:${kind}`;
export const keptName = (key: string): string => key.replace(/^(dial:|.:)/u, '');
