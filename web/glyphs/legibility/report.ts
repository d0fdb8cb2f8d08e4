// The legibility report: the design's letters against the typeface they were changed from, then
// against the use context, ranked risk, watch, ok. New risks are said once in the conversation.
import { contextFindings, num, oneDecimal, SOURCES, type Finding, type UseContext } from './contextFindings';
import type { LetterMeasures } from './measures';

export interface ReportOptions {
  /** The source family, or "{family} at weight {wght}" for a drawn instance; "the typeface" when absent. */
  family?: string;
  /** The fit dial minus its default; only with a source. */
  fitDelta?: number;
  /** The H's two side bearings together, em. */
  gapHH?: number;
  /** The letters' whole slant, degrees: signs take no slant at all. */
  slant?: number;
  /** The slant the dials added to the typeface's own, degrees: the oblique note speaks of this. Defaults to `slant`. */
  addedSlant?: number;
}

const LEVEL_ORDER = { risk: 0, watch: 1, ok: 2 } as const;
const pct = (v: number) => Math.round(v * 100);

function againstSource(e: LetterMeasures, t: LetterMeasures, family: string): Finding[] {
  const out: Finding[] = [];
  if (e.stem > 0 && t.stem > 0) {
    const u = t.nCounter / t.stem;
    const h = e.nCounter / e.stem;
    if (u > 0) {
      // A face that is heavy as drawn is not told its counters are closing: only a design narrower than its source is.
      if (h < 1 && h < u)
        out.push({
          id: 'counter',
          level: 'risk',
          text: `The white inside the n is now narrower than its stem (${oneDecimal(h)} times it; ${family} drew it ${oneDecimal(u)}). Counters are what keep n, h and u apart: these are closing.`,
        });
      else if (1 - h / u > 0.3)
        out.push({
          id: 'counter',
          level: 'watch',
          text: `The n's counter is ${oneDecimal(h)} times its stem (${family} drew it ${oneDecimal(u)}). Heavier letters have less white inside; watch the e, a and s at small sizes.`,
        });
    }
  }
  if (t.eEye > 0) {
    const g = 1 - e.eEye / t.eEye;
    const share = e.eEye > 0 ? `${pct(e.eEye / t.eEye)}% of` : 'gone from';
    if (e.eEye <= 0 || g > 0.5) out.push({ id: 'eye', level: 'risk', text: `The e's eye is ${share} what ${family} drew. A closed e reads as an o or a c.` });
    else if (g > 0.3) out.push({ id: 'eye', level: 'watch', text: `The e's eye is ${pct(e.eEye / t.eEye)}% of what ${family} drew; it fills in first when type is small or printed on soft paper.` });
  }
  if (t.cAperture > 0) {
    const g = 1 - e.cAperture / t.cAperture;
    const share = e.cAperture > 0 ? `${pct(e.cAperture / t.cAperture)}% of` : 'closed from';
    if (e.cAperture <= 0 || g > 0.5) out.push({ id: 'aperture', level: 'risk', text: `The c's opening is ${share} what ${family} drew; c, e and o start to look alike.` });
    else if (g > 0.3) out.push({ id: 'aperture', level: 'watch', text: `The c's opening is ${pct(e.cAperture / t.cAperture)}% of what ${family} drew.` });
  }
  const mine = e.xh / e.capH;
  const theirs = t.xh / t.capH;
  if (Math.abs(mine - theirs) > 0.02)
    out.push({
      id: 'x-height',
      level: 'ok',
      source: SOURCES.angle,
      text: `x-height ${pct(mine)}% of the capitals (${family}: ${pct(theirs)}%). ${
        mine > theirs ? 'Taller lowercase reads bigger at the same point size, and the ascenders get shorter.' : 'Shorter lowercase reads smaller at the same point size and gives the ascenders room.'
      }`,
    });
  return out;
}

function signLetters(e: LetterMeasures, gapHH: number | undefined, slant: number): Finding[] {
  const out: Finding[] = [];
  if (e.oWidth > 0) {
    const n = pct(e.oWidth / e.capH);
    const inside = e.oWidth / e.capH >= 0.55 && e.oWidth / e.capH <= 1.1;
    out.push(
      inside
        ? { id: 'sign-o', level: 'ok', source: SOURCES.ada, text: `The O is ${n}% of the cap height wide, inside the 55% to 110% signs need.` }
        : { id: 'sign-o', level: 'risk', source: SOURCES.ada, text: `The O is ${n}% of the cap height wide; sign letters need 55% to 110%.` },
    );
  }
  const stroke = e.iStroke / e.capH;
  out.push(
    stroke >= 0.1 && stroke <= 0.3
      ? { id: 'sign-stroke', level: 'ok', source: SOURCES.ada, text: `The I's stroke is ${pct(stroke)}% of its height, inside the 10% to 30% signs need.` }
      : { id: 'sign-stroke', level: 'risk', source: SOURCES.ada, text: `The I's stroke is ${pct(stroke)}% of its height; sign letters need 10% to 30%.` },
  );
  if (gapHH !== undefined && Number.isFinite(gapHH)) {
    const gap = gapHH / e.capH;
    out.push(
      gap >= 0.1 && gap <= 0.35
        ? { id: 'sign-gap', level: 'ok', source: SOURCES.ada, text: `Between two straight letters the gap is ${pct(gap)}% of the cap height, inside the 10% to 35% signs need.` }
        : { id: 'sign-gap', level: 'risk', source: SOURCES.ada, text: `Between two straight letters the gap is ${pct(gap)}% of the cap height; sign lettering needs 10% to 35%.` },
    );
  }
  if (slant > 0.5) out.push({ id: 'sign-slant', level: 'risk', source: SOURCES.ada, text: 'Sign lettering may not be italic or oblique: set it upright.' });
  return out;
}

/** Every finding for the design's measures `e`, the source's `t` (or null) and the use context, risks first. */
export function legibilityReport(e: LetterMeasures, t: LetterMeasures | null, context: UseContext, options: ReportOptions = {}): Finding[] {
  const family = options.family ?? 'the typeface';
  const slant = options.slant ?? 0;
  const addedSlant = options.addedSlant ?? slant;
  const out: Finding[] = t ? againstSource(e, t, family) : [];
  out.push(...contextFindings(e, context));
  if (context.kind === 'sign') out.push(...signLetters(e, options.gapHH, slant));
  if ((context.kind === 'poster' || context.kind === 'sign') && t && t.nCounter > 0 && t.stem > 0 && e.stem > 0 && e.nCounter / e.stem < 0.8 * (t.nCounter / t.stem))
    out.push({
      id: 'bleed',
      level: 'watch',
      source: SOURCES.clearview,
      text: 'At a distance, and most of all as light letters on a dark ground, a heavy stroke bleeds into the counters. Open counters held legibility about 16% further at night in the Clearview highway sign tests.',
    });
  const fitDelta = options.fitDelta;
  if (t && fitDelta !== undefined && fitDelta < -0.004 && (context.kind === 'body' || context.kind === 'screen'))
    out.push({
      id: 'spacing',
      level: 'watch',
      source: SOURCES.spacing,
      text: `Every letter is ${oneDecimal(-fitDelta * 100)}% of an em tighter than ${family}'s own spacing. In reading tests, speed was best near standard spacing and fell as letters were set closer.`,
    });
  if (addedSlant > 0.5 && context.kind === 'body')
    out.push({
      id: 'oblique',
      level: 'ok',
      text: 'A slanted roman is an oblique, not an italic: a true italic is drawn differently (often a single-storey a and strokes that join).',
    });
  return out.map((f, i) => ({ f, i })).sort((a, b) => LEVEL_ORDER[a.f.level] - LEVEL_ORDER[b.f.level] || a.i - b.i).map(({ f }) => f);
}

/** How the conversation names the use context. */
export function contextPhrase(context: UseContext): string {
  switch (context.kind) {
    case 'body':
      return `body text at ${num(context.pt)} pt`;
    case 'poster':
      return `a poster read from ${num(context.feet)} ft`;
    case 'sign':
      return `a sign read from ${num(context.feet)} ft`;
    case 'screen':
      return `a screen at ${num(context.px)} px`;
  }
}

export interface RiskMemory {
  /** Context, source and drawn weight the risks were found under. */
  key: string;
  risks: ReadonlySet<string>;
}

/**
 * The risks to say now: those that were not risks when the findings were last computed under the
 * same context, source and drawn weight. A change of any of those starts a fresh memory in silence.
 */
export function risksToSay(before: RiskMemory | null, key: string, findings: readonly Finding[], context: UseContext): { say: string[]; memory: RiskMemory } {
  const risks = findings.filter((f) => f.level === 'risk');
  const memory = { key, risks: new Set(risks.map((f) => f.id)) };
  if (!before || before.key !== key) return { say: [], memory };
  return { say: risks.filter((f) => !before.risks.has(f.id)).map((f) => `For ${contextPhrase(context)}: ${f.text}`), memory };
}
