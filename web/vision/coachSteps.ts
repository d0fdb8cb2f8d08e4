// The three steps of the coach tour and where each one points.

export const COACH_KEY = 'typestead.coach.v2';

export type Placement = 'below' | 'above' | 'right' | 'left';

export interface CoachStep {
  id: string;
  /** The value of the target's data-coach attribute. */
  target: string;
  title: string;
  body: string;
  placement: Placement;
  /** Said when the target is there but disabled. */
  disabledNote?: string;
}

export function coachSteps(facePicked: boolean): CoachStep[] {
  return [
    { id: 'library', target: 'library', title: 'Your library', body: 'Every typeface on your machine, in one quiet list. Summon it from here.', placement: 'below' },
    {
      id: 'chat',
      target: 'vision',
      title: 'Vision',
      body: "Tell Typestead what you're designing in plain language. Drop a moodboard. Get a typeface, not a search result.",
      placement: 'below',
    },
    facePicked
      ? {
          id: 'kerning',
          target: 'kerning',
          title: 'The magic helper',
          // A click on a kerning marker pins its note; it does not move the pair, so the step says so.
          body: "Reveal the kerning analysis. Markers under each pair show what works, what's off, and why. Click a marker to pin its note.",
          placement: 'above',
        }
      : {
          id: 'kerning',
          target: 'library',
          title: 'The magic helper',
          body: "Pick a typeface from the library, then reveal the kerning analysis under your headline. Markers under each pair show what works, what's off, and why.",
          placement: 'below',
        },
  ];
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export const CUT_OUT_MARGIN = 8;
export const CARD_GAP = 16;
export const CARD_MAX_WIDTH = 320;
export const WINDOW_MARGIN = 8;

/** Where the card goes: beside the target on the step's side, kept 8 px inside the window. */
export function cardPosition(target: Box | null, card: { width: number; height: number }, placement: Placement, view: { width: number; height: number }): { left: number; top: number } {
  const width = Math.min(card.width, CARD_MAX_WIDTH);
  let left: number;
  let top: number;
  if (!target) {
    left = (view.width - width) / 2;
    top = (view.height - card.height) / 2;
  } else if (placement === 'below' || placement === 'above') {
    left = target.left + target.width / 2 - width / 2;
    top = placement === 'below' ? target.top + target.height + CARD_GAP : target.top - CARD_GAP - card.height;
  } else {
    top = target.top + target.height / 2 - card.height / 2;
    left = placement === 'right' ? target.left + target.width + CARD_GAP : target.left - CARD_GAP - width;
  }
  const clamp = (v: number, size: number, max: number) => Math.max(WINDOW_MARGIN, Math.min(v, max - size - WINDOW_MARGIN));
  return { left: clamp(left, width, view.width), top: clamp(top, card.height, view.height) };
}

export const MISSING_NOTE = 'the control this step points at is not on screen right now. skip ahead, or come back to it.';
export const INACTIVE_NOTE = 'this control is not active yet.';
