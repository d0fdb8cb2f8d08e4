// The panel that reads a hand-drawn letter back to the student: each finding with what was seen,
// why it matters and the fix, a way to keep it as a choice, and the kept ones to ask again.
import type { HandFinding } from './handReading';

export const KEEP_TITLE = 'Record that this is a choice. The finding goes quiet for this letter; the rule stays.';

export interface HandFindingsPanelProps {
  hasStrokes: boolean;
  findings: readonly HandFinding[];
  kept: readonly HandFinding[];
  onKeep(finding: HandFinding): void;
  onAskAgain(finding: HandFinding): void;
}

export function HandFindingsPanel({ hasStrokes, findings, kept, onKeep, onAskAgain }: HandFindingsPanelProps) {
  return (
    <section className="glyph-hand-panel" aria-label="what your hand did">
      <p className="label">what your hand did</p>
      <p className="glyph-hand-sub">every rule it bends, you chose</p>
      {!hasStrokes ? (
        <p>draw, and the rules will read it back to you</p>
      ) : findings.length === 0 ? (
        <p>nothing to say · it sits, it reaches, it agrees with the family</p>
      ) : (
        <ul className="glyph-findings">
          {findings.map((f) => (
            <li key={f.kind} className={`glyph-finding is-${f.severity}`} data-kind={f.kind} data-rule={f.rule}>
              <strong>{f.title}</strong> <span className="label">{f.severity}</span>
              <p>
                <span className="label">saw</span> {f.saw}
              </p>
              <p>
                <span className="label">why</span> {f.why}
              </p>
              <p>
                <span className="label">fix</span> {f.fix}
              </p>
              <button type="button" className="btn-quiet" title={KEEP_TITLE} onClick={() => onKeep(f)}>
                keep it
              </button>
            </li>
          ))}
        </ul>
      )}
      <KeptList items={kept.map((f) => ({ id: f.kind, title: f.title }))} onAskAgain={(id) => onAskAgain(kept.find((f) => f.kind === id)!)} />
    </section>
  );
}

/** Findings and warnings kept on purpose, each with a way to ask again. */
export function KeptList({ items, onAskAgain }: { items: readonly { id: string; title: string }[]; onAskAgain(id: string): void }) {
  if (items.length === 0) return null;
  return (
    <div className="glyph-kept">
      <p className="label">kept on purpose</p>
      {items.map((item) => (
        <p key={item.id} className="glyph-kept-row">
          {item.title}{' '}
          <button type="button" className="btn-quiet" onClick={() => onAskAgain(item.id)}>
            kept on purpose · ask again
          </button>
        </p>
      ))}
    </div>
  );
}
