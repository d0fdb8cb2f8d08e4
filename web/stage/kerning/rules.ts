// Which letter pairs deserve a look, what kerning each wants, and how far the face is from it.

export type ShapeClass = 'slanted-r' | 'round' | 'vertical' | 'open-top' | 'open-bottom' | 'punctuation' | 'space' | 'other';

const CLASS_MEMBERS: [ShapeClass, string][] = [
  ['slanted-r', 'AVWXYvwxy'],
  ['round', 'CGOQSUacegoqsu'],
  ['vertical', 'BDEHIJKMNPRbdhijkmnpt'],
  ['open-top', 'FTfr'],
  ['open-bottom', 'Ll'],
  ['punctuation', '.,;:!?\'"-—–'],
  ['space', ' '],
];

const CLASS_OF = new Map<string, ShapeClass>();
for (const [cls, chars] of CLASS_MEMBERS) for (const c of chars) CLASS_OF.set(c, cls);

export function shapeClass(ch: string): ShapeClass {
  const direct = CLASS_OF.get(ch);
  if (direct) return direct;
  const upper = ch.toUpperCase();
  if (upper !== ch) return CLASS_OF.get(upper) ?? 'other';
  return 'other';
}

export interface PairRule {
  ideal: number;
  tolerance: number;
  reason: string;
}

export const PAIR_TABLE: Record<string, PairRule> = {
  AV: { ideal: -0.092, tolerance: 0.02, reason: 'A and V mirror each other. The white between them wants to read as one shape. Close it.' },
  AW: { ideal: -0.08, tolerance: 0.02, reason: "Two opposing slants nesting. Tighten so the gap doesn't yawn." },
  AT: { ideal: -0.064, tolerance: 0.018, reason: "T's crossbar already shades A's apex; the side gap should match." },
  AY: { ideal: -0.09, tolerance: 0.022, reason: "Y's diagonals invite A to slip under. Let it." },
  Av: { ideal: -0.044, tolerance: 0.016, reason: "Lowercase v echoes A's slope at half-volume. Half the kern, but kern it." },
  Aw: { ideal: -0.04, tolerance: 0.016, reason: "Same logic as Av, slightly looser for w's wider stance." },
  Ay: { ideal: -0.052, tolerance: 0.018, reason: "Tighten until y's tail starts to feel sheltered by A." },
  Ta: { ideal: -0.084, tolerance: 0.02, reason: 'T overhangs. Pull a forward into the shadow.' },
  Te: { ideal: -0.072, tolerance: 0.02, reason: "Same overhang; e's bowl wants to read inside it." },
  To: { ideal: -0.092, tolerance: 0.02, reason: "Classic. T's roof, o's bowl. Close the room." },
  Tu: { ideal: -0.076, tolerance: 0.02, reason: "T's crossbar over u's open top. Let them mate." },
  Tw: { ideal: -0.064, tolerance: 0.02, reason: "Crossbar over w's diagonals. Tighten." },
  Ty: { ideal: -0.08, tolerance: 0.02, reason: "T's roof shelters y's tail." },
  Va: { ideal: -0.072, tolerance: 0.02, reason: "V's right diagonal cradles a's bowl. Don't make the gap shout." },
  Ve: { ideal: -0.064, tolerance: 0.02, reason: 'Same family. V into round.' },
  Vo: { ideal: -0.08, tolerance: 0.02, reason: 'Best-known of the V-round pairs. Close it.' },
  Wa: { ideal: -0.06, tolerance: 0.02, reason: "W's right slope rests against a's left bowl. Snug, not crushed." },
  We: { ideal: -0.056, tolerance: 0.018, reason: 'Same fix as Wa.' },
  Wo: { ideal: -0.072, tolerance: 0.018, reason: 'Most common offender after To.' },
  Ya: { ideal: -0.092, tolerance: 0.022, reason: 'Y wants a tucked under its arm. The gap between them should disappear.' },
  Ye: { ideal: -0.084, tolerance: 0.02, reason: 'Same family as Ya.' },
  Yo: { ideal: -0.1, tolerance: 0.022, reason: "Y's deepest reach. Let o nestle in." },
  Yu: { ideal: -0.08, tolerance: 0.02, reason: "Y's diagonal, u's open top. Tighten." },
  FA: { ideal: -0.072, tolerance: 0.02, reason: "F's overhang sits above A's apex. Close the rest of the gap." },
  PA: { ideal: -0.08, tolerance: 0.02, reason: "P's shoulder shades A's left side. Pull A in until they meet visually." },
  LT: { ideal: -0.08, tolerance: 0.022, reason: "L's foot and T's crossbar can share air without colliding." },
  LV: { ideal: -0.108, tolerance: 0.024, reason: "L's empty quadrant invites V's left diagonal. Let them lock." },
  LY: { ideal: -0.116, tolerance: 0.024, reason: 'Most aggressive L-pair. Y wants the empty quadrant.' },
  LW: { ideal: -0.092, tolerance: 0.022, reason: 'Same family as LV.' },
  'r.': { ideal: -0.06, tolerance: 0.02, reason: "r's open top makes the period feel stranded. Pull it in." },
  'y.': { ideal: -0.06, tolerance: 0.02, reason: "y's tail leaves dead air below; tighten the period to compensate." },
  'T.': { ideal: -0.11, tolerance: 0.024, reason: "T's roof and the period. A classic dead-zone fix." },
  'V.': { ideal: -0.11, tolerance: 0.024, reason: 'Same family.' },
  'W.': { ideal: -0.1, tolerance: 0.024, reason: "W's right diagonal tilts toward the period. Tuck it." },
  'Y.': { ideal: -0.116, tolerance: 0.024, reason: "Y's deepest stranded period in the language." },
  'r,': { ideal: -0.06, tolerance: 0.02, reason: 'Same logic as r.' },
  'y,': { ideal: -0.06, tolerance: 0.02, reason: 'Same logic as y.' },
};

/** The rule for two classes that are not in the table, first that applies. */
export function classRule(left: ShapeClass, right: ShapeClass): PairRule | null {
  if (left === 'slanted-r' && right === 'round') {
    return { ideal: -0.03, tolerance: 0.02, reason: 'A diagonal beside a bowl always reads tight in the optical center. A small nudge brings them into balance.' };
  }
  if (left === 'round' && (right === 'round' || right === 'slanted-r')) {
    if (right === 'slanted-r') {
      return { ideal: -0.03, tolerance: 0.02, reason: 'A diagonal beside a bowl always reads tight in the optical center. A small nudge brings them into balance.' };
    }
    return { ideal: -0.012, tolerance: 0.014, reason: "Two bowls back to back. Don't let them drift apart. Tiny tighten." };
  }
  if (left === 'open-top' && (right === 'round' || right === 'vertical')) {
    return { ideal: -0.06, tolerance: 0.022, reason: 'An overhang above empty floor. Close the floor.' };
  }
  if (left !== 'space' && right === 'punctuation') {
    return { ideal: -0.04, tolerance: 0.02, reason: 'Punctuation tends to drift. Anchor it closer to its neighbor.' };
  }
  if (left === 'vertical' && right === 'vertical') {
    return { ideal: 0.01, tolerance: 0.018, reason: 'Two stems share a rhythm. A whisper of air keeps them legible.' };
  }
  return null;
}

export type Verdict = 'kiss' | 'good' | 'ok' | 'off' | 'bad';

export const VERDICT_LABELS: Record<Verdict, string> = {
  kiss: "chef's kiss",
  good: 'good',
  ok: 'ok',
  off: 'a touch off',
  bad: 'wide of the mark',
};

export function verdictFor(measured: number, ideal: number, tolerance: number): Verdict {
  const d = Math.abs(measured - ideal);
  if (d <= 0.4 * tolerance) return 'kiss';
  if (d <= 0.85 * tolerance) return 'good';
  if (d <= tolerance) return 'ok';
  if (d <= 2 * tolerance) return 'off';
  return 'bad';
}

export interface Finding {
  index: number;
  left: string;
  right: string;
  pairKey: string;
  measuredKernEm: number;
  idealKernEm: number;
  deltaEm: number;
  verdict: Verdict;
  reason: string;
  suggestedAdjustEm: number;
}

export interface PairToMeasure {
  index: number;
  left: string;
  right: string;
  rule: PairRule;
  fromTable: boolean;
}

const SKIPPED = new Set([' ', '\n', '\r', '\t', '\u00a0']);

/** The adjacent pairs of a text that have a rule, in text order (index counts characters). */
export function pairsToMeasure(text: string): PairToMeasure[] {
  const chars = Array.from(text);
  const out: PairToMeasure[] = [];
  for (let i = 0; i + 1 < chars.length; i++) {
    const [left, right] = [chars[i], chars[i + 1]];
    if (SKIPPED.has(left) || SKIPPED.has(right)) continue;
    const table = PAIR_TABLE[left + right];
    const rule = table ?? classRule(shapeClass(left), shapeClass(right));
    if (rule) out.push({ index: i, left, right, rule, fromTable: !!table });
  }
  return out;
}

/** Verdicts for measured pairs; class-rule pairs that already look right are left out. */
export function findingsFor(pairs: readonly PairToMeasure[], measured: readonly number[]): Finding[] {
  const out: Finding[] = [];
  pairs.forEach((p, i) => {
    const m = measured[i];
    if (!Number.isFinite(m)) return;
    const verdict = verdictFor(m, p.rule.ideal, p.rule.tolerance);
    if (!p.fromTable && (verdict === 'kiss' || verdict === 'good')) return;
    const delta = m - p.rule.ideal;
    out.push({
      index: p.index,
      left: p.left,
      right: p.right,
      pairKey: p.left + p.right,
      measuredKernEm: m,
      idealKernEm: p.rule.ideal,
      deltaEm: delta,
      verdict,
      reason: p.rule.reason,
      suggestedAdjustEm: -delta,
    });
  });
  return out;
}

/** Analyses a text with a measure that answers each pair's kerning in em. */
export function analyseText(text: string, measure: (pairs: readonly PairToMeasure[]) => number[]): Finding[] {
  if (Array.from(text).length < 2) return [];
  const pairs = pairsToMeasure(text);
  if (pairs.length === 0) return [];
  return findingsFor(pairs, measure(pairs));
}

/** The nudge one click applies: the suggested adjustment to 0.001 em; none when the pair already looks right. */
export function suggestedNudge(f: Pick<Finding, 'verdict' | 'suggestedAdjustEm'>): number | null {
  if (f.verdict === 'kiss' || !Number.isFinite(f.suggestedAdjustEm)) return null;
  const n = Math.round(f.suggestedAdjustEm * 1000) / 1000;
  return n === 0 ? null : n;
}
