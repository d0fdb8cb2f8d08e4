// The coach tour: three steps over the app frame, each pointing at one control. The page is
// dimmed around the control; the card stays inside the window; "done" is remembered.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useFrame } from '../app/frameContext';
import { localStore } from '../app/storage';
import { CARD_MAX_WIDTH, COACH_KEY, CUT_OUT_MARGIN, INACTIVE_NOTE, MISSING_NOTE, cardPosition, coachSteps, type Box } from './coachSteps';
import './coach.css';

function elementOf(name: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(`[data-coach="${name}"]`);
}

function targetOf(name: string): HTMLElement | null {
  const element = elementOf(name);
  if (!element) return null;
  const rect = element.getBoundingClientRect();
  return rect.width > 0 || rect.height > 0 ? element : null;
}

/** What the tour looks at besides its target's place: drawers, overlays, dialogs, the targets. */
const WATCHED = '.drawer, .scrim, [data-coach], [data-overlay], [role="dialog"], [aria-modal="true"]';
const WATCHED_ATTRIBUTES = ['class', 'disabled', 'aria-disabled', 'data-reason', 'title', 'data-coach', 'data-overlay', 'role', 'aria-modal'];

function watched(node: Node): boolean {
  return node instanceof Element && (node.matches(WATCHED) || node.querySelector(WATCHED) !== null);
}

/** Whether a change to the page may change what the tour shows; its own card's changes never do. */
function concernsTour(records: MutationRecord[]): boolean {
  return records.some((r) => {
    const target = r.target instanceof Element ? r.target : r.target.parentElement;
    if (target?.closest('.coach')) return false;
    if (r.type === 'attributes') return target !== null && target.matches(WATCHED);
    return [...r.addedNodes, ...r.removedNodes].some(watched);
  });
}

/**
 * Calls `changed` when the element may have moved: an observer whose root is the element's own box
 * (the viewport shrunk to it by margins) sees its share in view fall as soon as it moves.
 */
function observeMoves(element: HTMLElement, box: Box, changed: () => void): () => void {
  if (typeof IntersectionObserver === 'undefined') return () => {};
  const px = (n: number) => `${-Math.max(0, Math.floor(n))}px`;
  const rootMargin = [px(box.top), px(window.innerWidth - box.left - box.width), px(window.innerHeight - box.top - box.height), px(box.left)].join(' ');
  const thresholds = Array.from({ length: 101 }, (_, i) => i / 100);
  let first = true;
  const observer = new IntersectionObserver(
    () => {
      // The first answer describes the box the observer was made for.
      if (first) first = false;
      else changed();
    },
    { rootMargin, threshold: thresholds },
  );
  observer.observe(element);
  return () => observer.disconnect();
}

/**
 * The tour speaks about the frame itself: while a drawer is open, or a full-screen surface covers
 * the step's control, it waits out of the way instead of sitting over what the user is doing.
 */
function frameBusy(element: HTMLElement | null): boolean {
  if (document.querySelector('.drawer.is-open')) return true;
  if (!element) return false;
  const rect = element.getBoundingClientRect();
  const onTop = document.elementFromPoint?.(rect.left + rect.width / 2, rect.top + rect.height / 2);
  if (!onTop || element.contains(onTop)) return false;
  return onTop.closest('[data-overlay]:not([data-overlay="coach-tour"]), [role="dialog"], [aria-modal="true"], .scrim') !== null;
}

function boxOf(element: HTMLElement | null): Box | null {
  if (!element) return null;
  const r = element.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
}

function sameBox(a: Box | null, b: Box | null): boolean {
  return a === b || (!!a && !!b && a.left === b.left && a.top === b.top && a.width === b.width && a.height === b.height);
}

function isDisabled(element: HTMLElement): boolean {
  return (element as HTMLButtonElement).disabled === true || element.getAttribute('aria-disabled') === 'true';
}

export function CoachTour() {
  const { picked } = useFrame();
  const [done, setDone] = useState(() => localStore.readText(COACH_KEY) === 'done');
  const [index, setIndex] = useState(0);
  const [box, setBox] = useState<Box | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const [waiting, setWaiting] = useState(false);
  const [cardSize, setCardSize] = useState({ width: CARD_MAX_WIDTH, height: 160 });
  const [view, setView] = useState({ width: window.innerWidth, height: window.innerHeight });
  const card = useRef<HTMLDivElement>(null);
  const steps = coachSteps(picked !== null);
  const step = steps[Math.min(index, steps.length - 1)];

  const track = useCallback(() => {
    const element = targetOf(step.target);
    setWaiting(frameBusy(element));
    const next = boxOf(element);
    setBox((prev) => (sameBox(prev, next) ? prev : next));
    setView((v) => (v.width === window.innerWidth && v.height === window.innerHeight ? v : { width: window.innerWidth, height: window.innerHeight }));
    if (!element) setNote(MISSING_NOTE);
    else if (isDisabled(element)) setNote(step.disabledNote ?? element.getAttribute('data-reason') ?? element.getAttribute('title') ?? INACTIVE_NOTE);
    else setNote(null);
  }, [step]);

  // The target's place is read when something says it may have changed, never on a timer: a read
  // forces the page to lay out, and at a random moment that is a whole layout of its own. Changes
  // to the page are read once, in the next frame.
  useEffect(() => {
    if (done) return;
    track();
    let frame = 0;
    const soon = () => {
      if (frame === 0) frame = requestAnimationFrame(() => ((frame = 0), track()));
    };
    const mutations = new MutationObserver((records) => concernsTour(records) && soon());
    mutations.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
    window.addEventListener('resize', soon);
    return () => {
      cancelAnimationFrame(frame);
      mutations.disconnect();
      window.removeEventListener('resize', soon);
    };
  }, [done, track]);

  // The target resizing (shown, hidden, relabelled) or moving.
  const element = done ? null : elementOf(step.target);
  useEffect(() => {
    if (!element) return;
    const sized = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => track());
    sized?.observe(element);
    const moves = box ? observeMoves(element, box, track) : () => {};
    return () => {
      sized?.disconnect();
      moves();
    };
  }, [element, box, track]);

  useLayoutEffect(() => {
    const el = card.current;
    if (!el) return;
    const size = { width: el.offsetWidth, height: el.offsetHeight };
    setCardSize((s) => (s.width === size.width && s.height === size.height ? s : size));
  });

  if (done || waiting) return null;

  const finish = () => {
    localStore.writeText(COACH_KEY, 'done');
    setDone(true);
  };
  const last = index >= steps.length - 1;
  const place = cardPosition(box, cardSize, step.placement, view);
  const pad = (n: number) => String(n).padStart(2, '0');

  return (
    <div className="coach" data-step={step.id}>
      {box ? (
        <div
          className="coach-cutout"
          style={{ left: box.left - CUT_OUT_MARGIN, top: box.top - CUT_OUT_MARGIN, width: box.width + 2 * CUT_OUT_MARGIN, height: box.height + 2 * CUT_OUT_MARGIN }}
        />
      ) : (
        <div className="coach-dim" />
      )}
      <div ref={card} className="coach-card" role="dialog" aria-label={step.title} style={{ left: place.left, top: place.top, maxWidth: CARD_MAX_WIDTH }}>
        <p className="label">
          {pad(index + 1)} / {pad(steps.length)}
        </p>
        <h3 className="display-italic">{step.title}</h3>
        <p>{step.body}</p>
        {note && <p className="coach-note">{note}</p>}
        <div className="coach-actions">
          <button type="button" className="btn-quiet" onClick={finish}>
            skip
          </button>
          <button type="button" className="btn btn-ink" onClick={() => (last ? finish() : setIndex((i) => i + 1))}>
            {last ? 'got it' : 'next →'}
          </button>
        </div>
      </div>
    </div>
  );
}

export default CoachTour;
