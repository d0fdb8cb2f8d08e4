// "Past briefs": every session, newest first, to open, rename or delete.
import { useState } from 'react';
import type { Session } from './chatTypes';
import { MAX_NAME, displayName } from './sessions';

export interface HistoryPanelProps {
  sessions: readonly Session[];
  currentId: string;
  onSelect(id: string): void;
  onRename(id: string, name: string): void;
  onDelete(id: string): void;
}

export function HistoryPanel(p: HistoryPanelProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const [draft, setDraft] = useState('');
  const sorted = [...p.sessions].sort((a, b) => b.lastUpdatedAt - a.lastUpdatedAt);
  return (
    <section className="history-panel" aria-label="Past briefs">
      <p className="label">Past briefs</p>
      <ul>
        {sorted.map((s) => (
          <li key={s.id}>
            {editing === s.id ? (
              <input
                aria-label="name this brief"
                placeholder="name this brief"
                maxLength={MAX_NAME}
                value={draft}
                autoFocus
                onChange={(e) => setDraft(e.target.value.slice(0, MAX_NAME))}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') {
                    p.onRename(s.id, draft);
                    setEditing(null);
                  } else if (e.key === 'Escape') setEditing(null);
                }}
                onBlur={() => {
                  p.onRename(s.id, draft);
                  setEditing(null);
                }}
              />
            ) : (
              <button type="button" className="link-button" onClick={() => p.onSelect(s.id)}>
                {displayName(s)}
                {s.id === p.currentId && <span className="label"> · current</span>}
              </button>
            )}
            <button
              type="button"
              className="btn-quiet"
              onClick={() => {
                setDraft(s.name);
                setEditing(s.id);
              }}
            >
              rename
            </button>
            <button
              type="button"
              className="btn-quiet"
              onClick={() => {
                if (window.confirm('Delete this brief and all its messages?')) p.onDelete(s.id);
              }}
            >
              delete
            </button>
          </li>
        ))}
      </ul>
    </section>
  );
}
