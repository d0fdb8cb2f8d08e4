// "Check my work": the engine compares the open document with the brief; results grouped, with
// what changed since the last run.
import { useEffect, useRef, useState } from 'react';
import type { Assignment } from './assignments';
import { countLine, groupItems, GROUP_WORDS, runWorkCheck, type CheckItem, type GroupedItem } from './workCheck';

export interface WorkCheckProps {
  assignment: Assignment;
  current: number;
  done: readonly string[];
  onRunning(running: boolean): void;
}

/** Why the button is not offered for this assignment, or null when it is. */
export function workCheckUnavailable(a: Assignment): string | null {
  const handIn = `${a.handIn?.files ?? ''} ${a.handIn?.format ?? ''}`.toLowerCase();
  if (/\bby hand\b|hand-?made|\bpost(ed)? (it )?online\b|\bpost\b.*\b(online|canvas|padlet|blog)\b/.test(handIn)) {
    return 'You hand in work made by hand or files you post online, so Check my work does not read InDesign for this one.';
  }
  if (a.open) return null;
  if (!a.brief || a.brief.facts.length === 0) return 'This brief is not in Typestead yet, so there is nothing to check your work against yet.';
  return null;
}

export function WorkCheckPanel({ assignment, current, done, onRunning }: WorkCheckProps) {
  const [items, setItems] = useState<GroupedItem[] | null>(null);
  const [message, setMessage] = useState('');
  const [running, setRunning] = useState(false);
  const previous = useRef<CheckItem[] | null>(null);
  const run = useRef(0);

  useEffect(() => {
    setItems(null);
    setMessage('');
    previous.current = null;
    run.current++;
  }, [assignment.id]);

  const unavailable = workCheckUnavailable(assignment);
  if (assignment.open) return null;

  async function check() {
    const mine = ++run.current;
    setRunning(true);
    onRunning(true);
    const result = await runWorkCheck(assignment.id);
    // A late answer for an assignment the student has left lands nowhere.
    if (mine !== run.current) return;
    setRunning(false);
    onRunning(false);
    if (!result.ok) {
      setMessage(result.message);
      return;
    }
    setMessage(result.items.length ? '' : 'No checks came back for this assignment yet.');
    setItems(groupItems(result.items, previous.current, assignment.steps, current, done));
    previous.current = result.items;
  }

  return (
    <section className="mentor-card" aria-label="Check my work">
      <div className="mentor-row">
        <button type="button" className="btn" disabled={running || unavailable !== null} title="Typestead compares your open document with the brief. It changes nothing." onClick={() => void check()}>
          {running ? 'checking…' : 'Check my work'}
        </button>
        {items && items.length > 0 && <span className="label" data-testid="check-count">{countLine(items)}</span>}
      </div>
      {unavailable && <p className="mentor-muted">{unavailable}</p>}
      {!unavailable && !items && !message && <p className="mentor-muted">Typestead compares your open document with the brief. It changes nothing.</p>}
      {message && <p role="alert">{message}</p>}
      {items && items.length > 0 && (
        <ul className="mentor-checks">
          {items.map((i, k) => (
            <li key={`${i.id}-${k}`} className="mentor-check" data-result={i.group}>
              <strong>{i.label}</strong> <span className="label">{GROUP_WORDS[i.group]}{i.change ? ` · ${i.change}` : ''}</span>
              <p>{i.later ?? i.detail}</p>
              {i.why && <p className="mentor-muted">{i.why}</p>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
