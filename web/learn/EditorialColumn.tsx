// The editorial column: the weekly essay, full window, read aloud on request.
import { useEffect, useRef } from 'react';
import { modalKeys, replaceRouteHash } from '../app/modalKeys';
import type { OverlayProps } from '../app/surfaces';
import { issueForSlug } from './editorialIssues';
import { ReadAloud } from './ReadAloud';
import './learn.css';

export default function EditorialColumn({ onClose, slug }: OverlayProps & { slug: string | null }) {
  const issue = issueForSlug(slug);
  const dialog = useRef<HTMLDivElement>(null);

  useEffect(() => dialog.current?.focus(), []);
  useEffect(() => replaceRouteHash('editorial', issue.id), [issue.id]);

  return (
    <div
      ref={dialog}
      className="reading-overlay"
      role="dialog"
      aria-modal="true"
      aria-label="Editorial"
      tabIndex={-1}
      onKeyDown={(e) => modalKeys(e, onClose)}
    >
      <header className="reading-head">
        <span className="label">
          <span className="coral">★</span> editorial · {issue.label} · {issue.date}
        </span>
        <button type="button" className="btn-quiet label" onClick={onClose}>
          close · esc
        </button>
      </header>
      <article className="reading-body">
        <h1 className="display-italic reading-title">
          {issue.title}
          <span className="coral">.</span>
        </h1>
        <p className="reading-subtitle">{issue.subtitle}</p>
        <ReadAloud text={issue.paragraphs.join(' ')} />
        {issue.paragraphs.map((p, i) => (
          <p key={i} className="reading-paragraph">
            {p}
          </p>
        ))}
      </article>
    </div>
  );
}
