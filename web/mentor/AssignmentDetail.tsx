// The chosen assignment: facts of the brief, hand-in rules, steps with their why and how,
// pitfalls, what never to do, and the reflection draft.
import { useEffect, useState } from 'react';
import type { OnMac } from './approvedOnMac';
import type { Assignment } from './assignments';
import { readJson, writeJson } from './store';

const draftKey = (id: string) => `typestead.student.comment.v1.${id}`;
const words = (t: string) => (t.trim() ? t.trim().split(/\s+/).length : 0);

export interface StepsProps {
  done: readonly string[];
  current: number;
  onToggleDone(title: string): void;
  onCurrent(index: number): void;
}

export function AssignmentDetail({ assignment: a, onMac, done, current, onToggleDone, onCurrent }: { assignment: Assignment; onMac: readonly OnMac[] } & StepsProps) {
  return (
    <div className="mentor-detail" style={{ display: 'flex', flexDirection: 'column', gap: 14 }}>
      <div>
        <p className="label">{[a.module, a.due && `due ${a.due}`].filter(Boolean).join(' · ')}</p>
        <h2 className="display-italic" style={{ margin: '4px 0' }}>{a.title}</h2>
        {a.brief?.version && <p className="mentor-muted">{a.brief.version}{a.brief.source ? ` · ${a.brief.source}` : ''}</p>}
      </div>
      {a.brief && a.brief.facts.length > 0 && (
        <section className="mentor-card" aria-label="brief">
          <h3>The brief</h3>
          <dl style={{ margin: 0 }}>
            {a.brief.facts.map((f, i) => (
              <div key={i}>
                <dt className="label">{f.label}</dt>
                <dd style={{ margin: '0 0 6px' }}>{f.value}{f.where && <span className="mentor-muted"> · {f.where}</span>}</dd>
              </div>
            ))}
          </dl>
        </section>
      )}
      {onMac.length > 0 && (
        <section className="mentor-card" aria-label="approved typefaces on this Mac">
          <h3>Approved typefaces on this Mac</h3>
          <ul style={{ margin: 0, paddingLeft: 18 }}>
            {onMac.map((f) => (
              <li key={f.listed}>
                {f.listed}
                {f.installed.length > 0 && <span className="mentor-muted"> · {f.installed.join(', ')}</span>}
              </li>
            ))}
          </ul>
        </section>
      )}
      {a.handIn && (
        <section className="mentor-card" aria-label="hand-in">
          <h3>Hand in</h3>
          <p>{[a.handIn.files, a.handIn.format].filter(Boolean).join(' · ')}</p>
          {a.handIn.fileName && <p>File name: <code>{a.handIn.fileName}</code></p>}
          {a.handIn.limits.length > 0 && <ul>{a.handIn.limits.map((l) => <li key={l}>{l}</li>)}</ul>}
        </section>
      )}
      {a.steps.length > 0 && (
        <section aria-label="steps">
          <h3 className="label">steps</h3>
          <ol className="mentor-steps">
            {a.steps.map((s, i) => {
              const isDone = done.includes(s.title);
              return (
                <li key={s.title} className="mentor-step" data-current={i === current} data-done={isDone}>
                  <div className="mentor-step-head">
                    <input type="checkbox" aria-label={`done: ${s.title}`} checked={isDone} onChange={() => onToggleDone(s.title)} />
                    <button type="button" className="mentor-step-title" aria-current={i === current ? 'step' : undefined} onClick={() => onCurrent(i)}>
                      {i + 1}. {s.title}
                    </button>
                  </div>
                  {i === current && (
                    <div style={{ marginTop: 6 }}>
                      {s.why && <p><strong>Why: </strong>{s.why}</p>}
                      {s.everyday && <p className="mentor-muted">{s.everyday}</p>}
                      {s.how.length > 0 && <ol>{s.how.map((h, k) => <li key={k}>{h}</li>)}</ol>}
                      {s.check && <p><strong>Check: </strong>{s.check}</p>}
                    </div>
                  )}
                </li>
              );
            })}
          </ol>
        </section>
      )}
      {a.pitfalls.length > 0 && (
        <section className="mentor-card" aria-label="pitfalls">
          <h3>Pitfalls</h3>
          <ul>{a.pitfalls.map((p) => <li key={p}>{p}</li>)}</ul>
        </section>
      )}
      {a.never.length > 0 && (
        <section className="mentor-card" aria-label="never">
          <h3>Never</h3>
          <ul>{a.never.map((p) => <li key={p}>{p}</li>)}</ul>
        </section>
      )}
      {a.reflection.kind !== 'none' && <Reflection id={a.id} reflection={a.reflection} />}
    </div>
  );
}

function Reflection({ id, reflection }: { id: string; reflection: Assignment['reflection'] }) {
  const [draft, setDraft] = useState(() => readJson(draftKey(id), (v) => (typeof v === 'string' ? v : null)) ?? '');
  const [unsaved, setUnsaved] = useState(false);
  useEffect(() => setDraft(readJson(draftKey(id), (v) => (typeof v === 'string' ? v : null)) ?? ''), [id]);
  const n = words(draft);
  return (
    <section className="mentor-card" aria-label="reflection">
      <h3>{reflection.kind === 'post' ? 'Your post' : 'Your comment'}</h3>
      {reflection.questions.length > 0 && <ul>{reflection.questions.map((q) => <li key={q}>{q}</li>)}</ul>}
      <textarea
        aria-label="your reflection draft"
        value={draft}
        rows={6}
        onChange={(e) => {
          setDraft(e.target.value);
          setUnsaved(!writeJson(draftKey(id), e.target.value));
        }}
      />
      <p className="mentor-muted">
        {n} word{n === 1 ? '' : 's'}{reflection.words > 0 ? ` of ${reflection.words}` : ''}
        {unsaved && ' · this draft could not be saved on this Mac; copy it somewhere before you close Typestead.'}
      </p>
    </section>
  );
}
