// "Check my file": the student drops the file they will hand in; Typestead reads it here and
// checks it against the assignment's hand-in rules.
import { useEffect, useRef, useState } from 'react';
import type { Assignment } from './assignments';
import { checkFile, verdictOf, type FileCheck, type Verdict } from './handin/checks';
import { expectationsOf } from './handin/expectations';
import { comparedWith, loadReports, saveReports, withReport, type FileReport } from './handin/handInState';
import { readInPasses } from './handin/readInPasses';
import { Stopped, type FileFacts } from './handin/readHandIn';
import { summaryOf } from './handin/summary';
import { useFileDrop } from './useFileDrop';

const VERDICT_WORDS: Record<Verdict, string> = { met: 'ready to hand in', not_met: 'not ready yet', your_call: 'your call', cant_check: "can't check everything" };
const RESULT_WORDS = { met: 'met', not_met: 'not met', your_call: 'your call', cant_check: "can't check" } as const;

const CHANGE_WORDS = { fixed: 'fixed', still: 'still not met', worse: 'worse' } as const;

/** A question about one check of a file, with what was read of the file. */
export interface AskAbout {
  question: string;
  facts: Record<string, unknown>;
}

/** The question "ask about this" puts to both voices: the file, the check and its verdict. */
export function askAboutQuestion(report: Pick<FileReport, 'name' | 'summary'>, check: Pick<FileCheck, 'label' | 'result' | 'detail'>): string {
  return `Check my file says "${check.label}" is ${RESULT_WORDS[check.result]} for ${report.name} (${report.summary}): ${check.detail} What do I do?`;
}

export function FileCheckPanel({ assignment, onAsk }: { assignment: Assignment; onAsk?: (about: AskAbout) => void }) {
  const [reports, setReports] = useState<FileReport[]>(() => loadReports(assignment.id));
  const [reading, setReading] = useState<string | null>(null);
  const [progress, setProgress] = useState('');
  const [note, setNote] = useState('');
  const controller = useRef<AbortController | null>(null);

  useEffect(() => {
    setReports(loadReports(assignment.id));
    setNote('');
    return () => controller.current?.abort();
  }, [assignment.id]);

  const drop = useFileDrop((files) => void check(files));
  const expectations = expectationsOf(assignment.handIn, assignment.workplace);
  if (!expectations) return null;

  async function check(files: File[]) {
    if (!expectations || reading) return;
    const stop = new AbortController();
    controller.current = stop;
    let list = reports;
    let earlier: FileReport | undefined;
    const show = (facts: FileFacts) => {
      const checks = checkFile(facts, expectations);
      const { name, size, kind, problem, pages, widthPx, heightPx, dpi } = facts;
      const read = { name, size, kind, problem, pages, widthPx, heightPx, dpi };
      const report = comparedWith({ name: facts.name, at: new Date().toISOString(), summary: summaryOf(facts), verdict: verdictOf(checks), checks, thread: facts.thread, facts: read }, earlier);
      list = withReport(list, report);
      setReports(list);
      setNote(saveReports(assignment.id, list) ? '' : 'This report could not be saved on this Mac, so it will not be here after you close Typestead.');
    };
    for (const file of files) {
      // Each new file is compared with the one checked last, check by check.
      earlier = list[0];
      setReading(file.name);
      setProgress('');
      try {
        // The basic pass answers at once; fonts and then pictures refine the same report.
        await readInPasses(file, file.name, { print: expectations.print, signal: stop.signal, onFacts: show, onProgress: setProgress });
      } catch (error) {
        if (!(error instanceof Stopped)) throw error;
        setNote(`You stopped reading ${file.name}. The report shows what was read before.`);
        break;
      }
    }
    setReading(null);
    setProgress('');
    controller.current = null;
  }

  return (
    <section className="mentor-card" aria-label="Check my file">
      <h3>Check my file</h3>
      <div className="mentor-drop" data-testid="file-drop" {...drop}>
        <p>When the file you will post is ready, drop it on Check my file. Typestead reads it in this window; nothing is uploaded.</p>
        <label className="btn">
          choose a file
          <input type="file" aria-label="choose a file to check" hidden multiple onChange={(e) => void check(Array.from(e.target.files ?? []))} />
        </label>
      </div>
      {reading && (
        <div className="mentor-row" role="status">
          Reading {reading}… {progress}
          <button type="button" className="btn" onClick={() => controller.current?.abort()}>stop</button>
        </div>
      )}
      {note && <p role="alert">{note}</p>}
      {reports.map((r) => (
        <article key={r.name} className="mentor-card" data-testid="file-report" data-file={r.name} data-verdict={r.verdict} data-thread={r.thread}>
          <p><strong>{r.name}</strong> <span className="label">{VERDICT_WORDS[r.verdict]}</span></p>
          <p className="mentor-muted">{r.summary}{r.comparedWith && r.changes && Object.keys(r.changes).length > 0 ? ` · compared with ${r.comparedWith}` : ''}</p>
          <ul className="mentor-checks">
            {r.checks.map((c) => (
              <li key={c.id} className="mentor-check" data-result={c.result} data-check={c.id}>
                <strong>{c.label}</strong> <span className="label">{RESULT_WORDS[c.result]}</span>
                {r.changes?.[c.id] && (
                  <span className="label" data-change={r.changes[c.id]} title={`compared with ${r.comparedWith}`}> · {CHANGE_WORDS[r.changes[c.id]]}</span>
                )}
                <p>{c.detail}</p>
                <p className="mentor-muted">{c.why}</p>
                {onAsk && c.result === 'not_met' && (
                  <button type="button" className="btn-quiet" onClick={() => onAsk({ question: askAboutQuestion(r, c), facts: r.facts ?? { name: r.name } })}>ask about this</button>
                )}
              </li>
            ))}
          </ul>
        </article>
      ))}
    </section>
  );
}
