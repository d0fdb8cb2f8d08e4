// "legibility · for": where the typeface will be read, and what its letters will do there, risks
// first. The letters are measured in a worker a moment after they change; a risk that is new under
// the same context and typeface is said once in the conversation.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { UseContext } from '../legibility/contextFindings';
import { LegibilityWork, type MeasureAnswer } from '../legibility/legibilityWork';
import { MEASURED_LETTERS } from '../legibility/measures';
import { legibilityReport, risksToSay, type ReportOptions, type RiskMemory } from '../legibility/report';
import { defaultsFor, readUseContext, USE_KINDS, withField, writeUseContext, type UseKind } from '../legibility/useContext';
import type { SpacingDials } from '../spacing';
import type { GlyphParams, Stroke } from '../types';

export const MEASURE_DELAY_MS = 300;

export interface LegibilityPanelProps {
  letters: Record<string, Stroke[]>;
  /** The same letters as the bound typeface drew them, or null. */
  sourceLetters: Record<string, Stroke[]> | null;
  params: GlyphParams;
  spacing: SpacingDials;
  options: ReportOptions;
  /** Context, typeface and drawn weight: risks are compared only while this stays the same. */
  sourceKey: string;
  onSay(text: string): void;
}

const pick = (letters: Record<string, Stroke[]>) => Object.fromEntries(MEASURED_LETTERS.filter((l) => letters[l]?.length).map((l) => [l, letters[l]]));

export function LegibilityPanel({ letters, sourceLetters, params, spacing, options, sourceKey, onSay }: LegibilityPanelProps) {
  const [context, setContext] = useState<UseContext>(() => readUseContext());
  const [answer, setAnswer] = useState<MeasureAnswer | null>(null);
  const work = useMemo(() => new LegibilityWork(), []);
  useEffect(() => () => work.stop(), [work]);

  const mine = useMemo(() => pick(letters), [letters]);
  const theirs = useMemo(() => (sourceLetters ? pick(sourceLetters) : null), [sourceLetters]);
  useEffect(() => {
    const timer = setTimeout(() => {
      void work.measure({ letters: mine, source: theirs, params, spacing }).then((a) => a && setAnswer(a));
    }, MEASURE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [work, mine, theirs, params, spacing]);

  const findings = useMemo(
    () => (answer?.e ? legibilityReport(answer.e, answer.t, context, { ...options, ...(answer.gapHH !== undefined ? { gapHH: answer.gapHH } : {}) }) : null),
    [answer, context, options],
  );

  const memory = useRef<RiskMemory | null>(null);
  const sayNow = useRef(onSay);
  sayNow.current = onSay;
  useEffect(() => {
    if (!findings) return;
    const { say, memory: next } = risksToSay(memory.current, `${JSON.stringify(context)}|${sourceKey}`, findings, context);
    memory.current = next;
    for (const text of say) sayNow.current(text);
  }, [findings, context, sourceKey]);

  const change = (next: UseContext) => {
    setContext(next);
    writeUseContext(next);
  };
  const spec = USE_KINDS.find((k) => k.kind === context.kind)!;

  return (
    <section className="glyph-legibility" aria-label="legibility">
      <p className="label">
        legibility · for{' '}
        <select aria-label="legibility for" value={context.kind} onChange={(e) => change(defaultsFor(e.target.value as UseKind))}>
          {USE_KINDS.map((k) => (
            <option key={k.kind} value={k.kind}>
              {k.label}
            </option>
          ))}
        </select>
      </p>
      <div className="glyph-legibility-fields">
        {spec.fields.map((f) => (
          <label key={f.key}>
            {f.label}{' '}
            <input
              key={`${context.kind}-${f.key}`}
              type="number"
              aria-label={f.label}
              min={f.step}
              step={f.step}
              defaultValue={(context as unknown as Record<string, number>)[f.key]}
              onChange={(e) => change(withField(context, f.key, e.target.valueAsNumber))}
            />{' '}
            {f.unit}
          </label>
        ))}
        {context.kind === 'poster' && (
          <label>
            <input type="checkbox" checked={context.caps} onChange={(e) => change({ ...context, caps: e.target.checked })} /> all caps
          </label>
        )}
      </div>
      {!findings ? (
        <p className="label">{answer && !answer.e ? 'draw an H, an x and an n to read the letters' : 'measuring…'}</p>
      ) : (
        <ul className="glyph-findings">
          {findings.map((f) => (
            <li key={f.id} className={`glyph-finding is-${f.level}`} data-id={f.id} title={f.source}>
              <span className="label">{f.level}</span> {f.text}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
