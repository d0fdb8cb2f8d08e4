// The frame's footer: library status, beta disclosure, recipe import, feedback, stage controls.
import { useRef } from 'react';
import { BetaDisclosure } from '../telemetry/BetaDisclosure';
import { feedbackMail } from '../telemetry/mail';
import type { UiFont } from '../library/uiFont';
import type { StatusLine } from './statusLine';
import { MailLink } from './MailLink';

export interface FooterProps {
  status: StatusLine;
  catalogueFailed: boolean;
  onRetryCatalogue(): void;
  onRecipeFile(file: File): void;
  picked: UiFont | null;
  revealKerning: boolean;
  onToggleReveal(): void;
  onCommit(): void;
}

export function Footer(p: FooterProps) {
  const picker = useRef<HTMLInputElement>(null);
  const feedback = feedbackMail({
    url: location.href,
    userAgent: navigator.userAgent,
    font: p.picked ?? undefined,
  });
  const nothingPicked = !p.picked;
  return (
    <footer className="frame-footer">
      <div className="footer-left">
        <span className={`status-line${p.status.error ? ' coral' : ''}`} title={p.status.title} data-testid="status-line">
          {p.status.text}
        </span>
        <BetaDisclosure />
        {p.catalogueFailed && (
          <button
            type="button"
            className="btn-quiet"
            title="The Google Fonts catalog did not load, so only your installed typefaces are listed. Click to try again."
            onClick={p.onRetryCatalogue}
          >
            google catalog unavailable · retry
          </button>
        )}
        <label className="btn-quiet" title="Drop a recipe.json or click to pick one. Your tuning never dies.">
          ↓ apply recipe
          <input
            ref={picker}
            type="file"
            hidden
            accept=".json,application/json"
            aria-label="apply recipe file"
            onChange={(e) => {
              const file = e.target.files?.[0];
              if (picker.current) picker.current.value = '';
              if (file) p.onRecipeFile(file);
            }}
          />
        </label>
        <MailLink className="btn-quiet" href={feedback}>
          ↗ feedback
        </MailLink>
      </div>
      <div className="footer-right">
        <button
          type="button"
          className="btn-quiet"
          disabled={nothingPicked}
          title={nothingPicked ? 'pick a typeface first' : undefined}
          aria-pressed={p.revealKerning}
          data-coach="kerning"
          onClick={p.onToggleReveal}
        >
          <span className="mono coral">003</span>{' '}
          <span title="kerning markers under the headline, plus tracking, leading and the x-height guides">
            {p.revealKerning ? 'hide kerning + metrics' : 'reveal kerning + metrics'}
          </span>
        </button>
        <button
          type="button"
          className="btn btn-ink"
          disabled={nothingPicked}
          title={nothingPicked ? 'pick a typeface first' : 'lock this tuning in everywhere'}
          onClick={p.onCommit}
        >
          use everywhere →
        </button>
      </div>
    </footer>
  );
}
