// Learn: six short primers in one full-window dialog. ← and → step through them and 1 to 6 jump,
// but only while the focus is on the dialog itself, its body or the tab row (never inside a control).
import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { modalKeys, replaceRouteHash } from '../app/modalKeys';
import type { OverlayProps } from '../app/surfaces';
import { AnatomyPrimer } from './AnatomyPrimer';
import { HistoryPrimer } from './HistoryPrimer';
import { KerningPrimer } from './KerningPrimer';
import { OpticalSizesPrimer } from './OpticalSizesPrimer';
import { PersonalityPrimer } from './PersonalityPrimer';
import { DEFAULT_PRIMER, PRIMERS, primerFromHash, stepPrimer, type PrimerId } from './primers';
import { VariableFontsPrimer } from './VariableFontsPrimer';
import './learn.css';

function primerBody(id: PrimerId, onClose: () => void): ReactNode {
  switch (id) {
    case 'history':
      return <HistoryPrimer />;
    case 'anatomy':
      return <AnatomyPrimer />;
    case 'kerning':
      return <KerningPrimer onClose={onClose} />;
    case 'variable-fonts':
      return <VariableFontsPrimer />;
    case 'optical-sizes':
      return <OpticalSizesPrimer />;
    case 'personality':
      return <PersonalityPrimer />;
  }
}

export default function LearnOverlay({ onClose, primer }: OverlayProps & { primer: string | null }) {
  const [current, setCurrent] = useState<PrimerId>(() => primerFromHash(`#/learn/${primer ?? ''}`) ?? DEFAULT_PRIMER);
  const dialog = useRef<HTMLDivElement>(null);
  const tabRow = useRef<HTMLDivElement>(null);

  useEffect(() => dialog.current?.focus(), []);
  // A link to another primer while the overlay is open switches to it.
  useEffect(() => {
    const named = primerFromHash(`#/learn/${primer ?? ''}`);
    if (named) setCurrent(named);
  }, [primer]);
  useEffect(() => replaceRouteHash('learn', current), [current]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    modalKeys(event, onClose);
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const target = event.target as Node;
    const free = target === dialog.current || target === document.body || (tabRow.current?.contains(target) ?? false);
    if (!free) return;
    if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
      event.preventDefault();
      setCurrent((id) => stepPrimer(id, event.key === 'ArrowRight' ? 1 : -1));
    } else if (/^[1-6]$/.test(event.key)) {
      setCurrent(PRIMERS[Number(event.key) - 1].id);
    }
  };

  const index = PRIMERS.findIndex((p) => p.id === current);
  const info = PRIMERS[index];
  return (
    <div
      ref={dialog}
      className="reading-overlay"
      role="dialog"
      aria-modal="true"
      aria-label="Learn"
      tabIndex={-1}
      onKeyDown={onKeyDown}
    >
      <header className="reading-head">
        <div ref={tabRow} className="learn-tabs" role="tablist" aria-label="primers">
          <span className="label">
            <span className="coral">★</span> learn ·
          </span>
          {PRIMERS.map((p, i) => (
            <button
              key={p.id}
              type="button"
              role="tab"
              className="learn-tab"
              aria-selected={p.id === current}
              title={`${p.title} · key ${i + 1}`}
              onClick={() => setCurrent(p.id)}
            >
              {p.tab}
            </button>
          ))}
        </div>
        <span className="label">← → primers · 1 to 6 jump</span>
        <button type="button" className="btn-quiet label" onClick={onClose}>
          close · esc
        </button>
      </header>
      <section className="learn-page" role="tabpanel" aria-label={info.title}>
        <p className="label">primer · {String(index + 1).padStart(2, '0')} / 06</p>
        <h1 className="display-italic reading-title">
          {info.title}
          <span className="coral">.</span>
        </h1>
        <p className="reading-subtitle">{info.subtitle}</p>
        <div key={current}>{primerBody(current, onClose)}</div>
      </section>
    </div>
  );
}
