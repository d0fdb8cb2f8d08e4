// The picks of an answer: rationale cards (a paired set first when there is one) or a 3-up grid.
import { ExternalLink } from '../app/ExternalLink';
import { GOOGLE_FONTS_SEARCH_URL } from '../app/settings';
import { useEffect } from 'react';
import { cssFamily } from '../library/cssFamily';
import { registerFace } from '../library/registerFace';
import type { ResolvedPick } from '../ai/picks';
import type { UiFont } from '../library/uiFont';

/** The optical size band a pick's opsz hint falls in. */
export function opticalCut(opsz: number): string {
  if (opsz <= 14) return 'text cut';
  if (opsz <= 24) return 'caption cut';
  if (opsz <= 56) return 'sub-headline cut';
  if (opsz <= 96) return 'display cut';
  return 'poster cut';
}

function tuning(p: ResolvedPick): string {
  const parts: string[] = [];
  if (p.hints?.tracking !== undefined) parts.push(`tracking ${p.hints.tracking}`);
  if (p.hints?.leading !== undefined) parts.push(`leading ${p.hints.leading}`);
  for (const [tag, v] of Object.entries(p.hints?.axis ?? {})) parts.push(`${tag} ${v}`);
  return parts.join(' · ');
}

/** Draws a pick in its own face: the face is registered with the page the first time it shows. */
function useFace(font: UiFont | null) {
  useEffect(() => {
    if (font) registerFace(font).catch(() => {});
  }, [font]);
}

function Card({ p, role, onPick }: { p: ResolvedPick; role?: string; onPick(font: UiFont): void }) {
  useFace(p.font);
  const opsz = p.pick.axis_hints?.opsz;
  if (!p.font) {
    return (
      <div className="pick-card is-unresolved">
        {role && <p className="label">{role}</p>}
        <p className="pick-family display-italic">{p.pick.family}</p>
        {p.pick.style && <p className="label">{p.pick.style}</p>}
        {p.pick.reason && <p className="pick-reason">{p.pick.reason}</p>}
        <p className="pick-foot">
          <ExternalLink href={`${GOOGLE_FONTS_SEARCH_URL}${encodeURIComponent(p.pick.family)}`}>↗ search Google Fonts</ExternalLink> <span className="label">not in your library</span>
        </p>
      </div>
    );
  }
  const font = p.font;
  return (
    <button type="button" className="pick-card" onClick={() => onPick(font)}>
      {role && <span className="label">{role}</span>}
      <span className="pick-family" style={{ fontFamily: cssFamily(font), fontSize: 32 }}>
        {font.family}
      </span>
      <span className="label">{font.style}</span>
      {p.pick.reason && <span className="pick-reason">{p.pick.reason}</span>}
      {typeof opsz === 'number' && (
        <a
          className="label"
          href="#/learn/optical-sizes"
          onClick={(e) => e.stopPropagation()}
        >
          opsz {opsz} · {opticalCut(opsz)} →
        </a>
      )}
      {tuning(p) && <span className="label">{tuning(p)}</span>}
    </button>
  );
}

export function PickCards({ picks, onPick }: { picks: ResolvedPick[]; onPick(font: UiFont): void }) {
  const heading = picks.find((p) => p.pick.role === 'heading');
  const body = picks.find((p) => p.pick.role === 'body' && p !== heading);
  if (heading && body) {
    const rest = picks.filter((p) => p !== heading && p !== body);
    return (
      <div className="pick-cards">
        <div className="pick-pair">
          <p className="label coral">◆ paired set · heading + body</p>
          <Card p={heading} role="heading" onPick={onPick} />
          <Card p={body} role="body" onPick={onPick} />
        </div>
        {rest.length > 0 && <p className="label">or as a solo alternate</p>}
        {rest.map((p, i) => (
          <Card key={i} p={p} onPick={onPick} />
        ))}
      </div>
    );
  }
  return (
    <div className="pick-cards">
      {picks.map((p, i) => (
        <Card key={i} p={p} onPick={onPick} />
      ))}
    </div>
  );
}

/** The first six words of the brief, trailing punctuation removed. */
export function gridSample(brief: string): string {
  return brief.trim().split(/\s+/).slice(0, 6).join(' ').replace(/[\p{P}\s]+$/u, '') || 'the shape of language';
}

function GridFaces({ picks }: { picks: ResolvedPick[] }) {
  useEffect(() => {
    for (const p of picks) if (p.font) registerFace(p.font).catch(() => {});
  }, [picks]);
  return null;
}

export function PickGrid({ picks, sample, onPick }: { picks: ResolvedPick[]; sample: string; onPick(font: UiFont): void }) {
  const words = gridSample(sample);
  return (
    <div className="pick-grid">
      <GridFaces picks={picks} />
      {picks.slice(0, 3).map((p, i) => (
        <button
          key={i}
          type="button"
          className="pick-cell"
          disabled={!p.font}
          title={p.font ? undefined : `${p.pick.family} is not in your library. search Google Fonts, install it, then re-run the brief.`}
          onClick={() => p.font && onPick(p.font)}
        >
          <span className="pick-sample" style={{ fontFamily: p.font ? cssFamily(p.font) : undefined, letterSpacing: p.hints?.tracking !== undefined ? `${p.hints.tracking}em` : undefined }}>
            {words}
            <span className="coral">.</span>
          </span>
          <span className="label">
            {p.pick.family} · {p.font?.style ?? p.pick.style ?? ''}
          </span>
          <span className="pick-hover">
            {p.pick.reason} {p.font && 'click to use →'}
          </span>
        </button>
      ))}
    </div>
  );
}
