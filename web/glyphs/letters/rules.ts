// The optical rules the letter builder applies, in the order the studio lists them. The numbers
// the "how" texts print are the builder's own constants, exported here so both read one source.
import { WORK_AREA, type RuleId, type StrokeRole } from '../types';

export const TOP_OVERSHOOT = 0.018;
export const BOTTOM_OVERSHOOT = 0.012;
export const CROSSBAR_THINNING = 0.1;
export const JUNCTION_THINNING = 0.16;
/** How far ascenders rise above the cap line: the work area's own guides. */
export const ASCENDER_RISE = WORK_AREA.yCap - WORK_AREA.yAsc;

/** A share as the percentage the texts print: 0.018 → "1.8". */
const percent = (share: number): string => String(Math.round(share * 1000) / 10);

export interface RuleSpec {
  id: RuleId;
  name: string;
  /** The teaching text: why the rule exists. */
  reason: string;
  /** How the engine applies it, as displayed. */
  how: string;
  /** Stroke roles the studio highlights for this rule. */
  highlights: readonly StrokeRole[];
}

export const RULES: readonly RuleSpec[] = [
  {
    id: 'overshoot',
    name: 'optical overshoot',
    highlights: ['curve', 'diagonal'],
    how: `Round extremes overshoot the top guide by up to ${percent(TOP_OVERSHOOT)}% and the baseline by up to ${percent(BOTTOM_OVERSHOOT)}% of the work area, the full amount at roundness 1 and a tenth of it for a squared curve, which hardly needs any. A bowl meets its stem on the guide and overshoots only where it is round. Apexes of v, w, and A always take the full amount.`,
    reason: "Round and pointed shapes look smaller than flat ones at the same height. An o that stops exactly on the baseline reads as if it is floating. So the curve is pushed a little past the line, and then it looks level.",
  },
  {
    id: 'optical-horizontal',
    name: 'thinner horizontals',
    highlights: ['crossbar'],
    how: `Crossbars are ${percent(CROSSBAR_THINNING)}% thinner than the stem, or at the hairline width when the contrast is already high.`,
    reason: "A horizontal stroke looks heavier than a vertical of the same width. The eye reads across the line more than down it. Crossbars and the flat tops of arches are drawn thinner so they read as equal.",
  },
  {
    id: 'nib-contrast',
    name: 'broad-nib contrast',
    highlights: ['curve', 'diagonal', 'stem'],
    how: "On every curve the width follows the stroke direction: hairline where the path runs along the pen angle, full stem where it runs across it. Stems and diagonals get the same treatment.",
    reason: "Contrast is not decoration. A broad-nib pen held at one angle makes a thick stroke when it moves across the nib and a thin one when it moves along it. Where the thicks land on an o tells you the era: straight up and down is modern, tilted is the hand.",
  },
  {
    id: 'junction-thinning',
    name: 'thinned joins',
    highlights: ['curve'],
    how: `The joining curve narrows by ${percent(JUNCTION_THINNING)}% over the last stretch before the stem, then recovers.`,
    reason: "Where a curve meets a stem the ink pools and the corner clogs, especially at small sizes. Thinning the curve as it arrives keeps the join crisp and the counter open.",
  },
  {
    id: 'aperture',
    name: 'aperture',
    highlights: ['curve'],
    how: "Terminals of the open letters stop short of closing by the aperture amount: 22° short at 0, 58° at 1. A heavy stroke opens further on its own, so a terminal never runs into the spine of an s.",
    reason: "The opening of a c, e, a, or s decides whether it stays itself at small sizes. Closed apertures let an e collapse into an o and a c into an o. Open ones keep every letter distinct on a screen and on a road sign.",
  },
  {
    id: 'ascender-over-cap',
    name: 'ascenders above caps',
    highlights: ['stem'],
    how: `Ascenders reach ${percent(ASCENDER_RISE)}% of the work area above the cap line.`,
    reason: "If ascenders stop exactly at cap height, a lowercase l next to an L looks short. Most text faces let the ascenders rise a touch above the capitals.",
  },
  {
    id: 'diagonal-stress',
    name: 'thick and thin diagonals',
    highlights: ['diagonal'],
    how: "Each diagonal takes its width from its angle against the pen angle, the same rule as the curves.",
    reason: "In a v or an A the two diagonals are not the same weight when the stress is tilted. The pen makes one thick and one thin. Drawing them equal is the tell of a face that has never met a pen.",
  },
  {
    id: 'serif-anchor',
    name: 'serifs',
    highlights: ['serif'],
    how: "Feet on both sides at the baseline; a head on the left at the top of lowercase stems and on both sides for capitals. Serif width follows the hairline; slab width follows the stem.",
    reason: "A serif does two jobs: it anchors the stem to the baseline so the letter sits, and it extends the horizontal along the line so the eye is carried to the next letter. Slabs do the same with more weight and less grace.",
  },
  {
    id: 'slant-shear',
    name: 'slant',
    highlights: [],
    how: "Every point is sheared horizontally by its height above the baseline times the tangent of the slant angle.",
    reason: "A lean is applied around the baseline so feet stay planted and the tops travel right. The letter keeps its weight; only its posture changes.",
  },
  {
    id: 'apex-cut',
    name: 'flat-cut apex',
    highlights: ['diagonal'],
    how: "Mitered corners are cut flat where they would cross the cap line or the baseline (plus the overshoot the rule allows). Light weights barely touch the cut; heavy weights show it.",
    reason: "Two heavy strokes meeting at a sharp angle make a point that runs far past where they cross. Left alone, the corner of a bold N or M spikes above the cap line and the letter looks taller than its neighbours. So the point is cut flat at the guide. Heavy sans faces wear this cut openly; it is the honest answer to weight.",
  },
  {
    id: 'weight-cap',
    name: 'stem held to the x-height',
    highlights: ['stem', 'curve'],
    how: "The drawn stem is the least of the weight dial, half the x-height, and what leaves the s a counter under its horizontals. Raise the x-height, or add contrast (thinner horizontals), and the same weight dial draws heavier.",
    reason: "A stem can only be so heavy before a lowercase letter has no inside left. Even the blackest text faces keep the stem under about half the x-height, and the s, whose two bowls share that height, gives out first: past about 35% of the x-height its counters are slits, then nothing. So the engine holds the stem there and says so, and the dial is yours to move back.",
  },
  {
    id: 'bowl-proportion',
    name: 'bowl proportion',
    highlights: ['curve'],
    how: "Bowls are half-superellipses attached to the stem with junction thinning at both ends. The roundness dial sets how square the swell is.",
    reason: "The bowl of a b, d, p, or q is not a circle stuck to a stem. It leaves the stem flat, swells to its widest a little below center, and returns flat. That is what makes it read as a bowl and not a balloon.",
  },
];

const ORDER = new Map<RuleId, number>(RULES.map((r, i) => [r.id, i]));

/** Position of a rule in the catalogue, for sorting a log. */
export function ruleOrder(id: RuleId): number {
  return ORDER.get(id) ?? RULES.length;
}

export function ruleById(id: RuleId): RuleSpec | undefined {
  return RULES.find((r) => r.id === id);
}
