// Earlier conversations of this assignment, newest first; opening one swaps it with the current one.
import type { Archived } from './archive';

function when(at: string): string {
  const t = Date.parse(at);
  return Number.isFinite(t) ? new Date(t).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' }) : '';
}

export function ArchivePanel({ archive, disabled, onOpen }: { archive: readonly Archived[]; disabled: boolean; onOpen(id: string): void }) {
  if (!archive.length) return null;
  return (
    <details className="mentor-archive" data-testid="archive">
      <summary>earlier conversations ({archive.length})</summary>
      <ul>
        {archive.map((a) => (
          <li key={a.id}>
            <button type="button" className="btn-quiet" disabled={disabled} onClick={() => onOpen(a.id)}>
              “{a.first}”
            </button>{' '}
            <span className="mentor-muted">
              {[when(a.lastAt), `${a.questions} question${a.questions === 1 ? '' : 's'}`, a.place.step && `on ${a.place.step}`].filter(Boolean).join(' · ')}
            </span>
          </li>
        ))}
      </ul>
    </details>
  );
}
