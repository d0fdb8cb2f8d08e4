// What goes with the next question: files dropped or pasted on the conversation, a screenshot,
// and the offer to turn a dropped brief into steps.
import type { AttachedFile } from './mentorFiles';
import { MIN_BRIEF_CHARS } from './plan';

export interface Picture {
  dataUrl: string;
  name: string;
}

export interface AttachmentsProps {
  files: readonly AttachedFile[];
  reading: string | null;
  picture: Picture | null;
  marking: boolean;
  planning: boolean;
  planProblem: string;
  canPlan: boolean;
  onFiles(files: File[]): void;
  onDetach(id: string): void;
  onStopReading(): void;
  onCapture(): void;
  onDropPicture(): void;
  onMarking(on: boolean): void;
  onPlan(file: AttachedFile): void;
}

export function Attachments(p: AttachmentsProps) {
  const offer = [...p.files].reverse().find((f) => (f.text?.trim().length ?? 0) >= MIN_BRIEF_CHARS);
  return (
    <section className="mentor-attach" aria-label="attachments">
      {p.files.length > 0 && (
        <ul className="mentor-files">
          {p.files.map((f) => (
            <li key={f.id} data-testid="attached-file" data-sent={f.sent}>
              <strong>{f.name}</strong> <span className="mentor-muted">{f.summary}{f.sent ? ' · sent' : ''}</span>{' '}
              <button type="button" className="btn-quiet" aria-label={`remove ${f.name}`} onClick={() => p.onDetach(f.id)}>×</button>
            </li>
          ))}
        </ul>
      )}
      {p.reading && (
        <p role="status">
          Reading {p.reading}…{' '}
          <button type="button" className="btn-quiet" onClick={p.onStopReading}>stop</button>
        </p>
      )}
      {offer && (
        <div className="mentor-card" data-testid="plan-offer">
          <p>Typestead can turn {offer.name} into a lesson: steps with the why behind each one, then the guide and the mentor walk them with you.</p>
          {p.planning ? (
            <p role="status">Building your steps…</p>
          ) : (
            <button type="button" className="btn btn-ink" disabled={!p.canPlan} onClick={() => p.onPlan(offer)}>Turn this brief into steps</button>
          )}
          <p className="mentor-muted">One request to the model, a little longer than an answer: it uses some of your allowance.</p>
          {p.planProblem && <p role="alert">{p.planProblem}</p>}
        </div>
      )}
      {p.picture && (
        <figure className="mentor-picture" data-testid="attached-picture">
          <img src={p.picture.dataUrl} alt={`your screenshot: ${p.picture.name}`} />
          <figcaption>
            {p.picture.name} <button type="button" className="btn-quiet" aria-label="remove the screenshot" onClick={p.onDropPicture}>×</button>
          </figcaption>
        </figure>
      )}
      <div className="mentor-row">
        <label className="btn-quiet">
          attach a file
          <input type="file" hidden multiple aria-label="attach a file" onChange={(e) => {
            p.onFiles(Array.from(e.target.files ?? []));
            e.target.value = '';
          }} />
        </label>
        <button type="button" className="btn-quiet" onClick={p.onCapture}>capture screen</button>
        <label className="mentor-switch">
          <input type="checkbox" checked={p.marking} onChange={(e) => p.onMarking(e.target.checked)} /> mark my screenshot
        </label>
      </div>
    </section>
  );
}
