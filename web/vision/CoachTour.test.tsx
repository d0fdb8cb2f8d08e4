// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CoachTour } from './CoachTour';
import { COACH_KEY, MISSING_NOTE, cardPosition } from './coachSteps';

function target(name: string, rect: { left: number; top: number; width: number; height: number }, attrs: Record<string, string> = {}) {
  const button = document.createElement('button');
  button.setAttribute('data-coach', name);
  for (const [k, v] of Object.entries(attrs)) button.setAttribute(k, v);
  button.getBoundingClientRect = () => ({ ...rect, x: rect.left, y: rect.top, right: rect.left + rect.width, bottom: rect.top + rect.height, toJSON: () => rect });
  document.body.append(button);
  return button;
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  document.body.innerHTML = '';
  vi.useRealTimers();
});

describe('coach tour', () => {
  it('walks the steps, notes a missing target, follows a moved one and remembers the end', () => {
    const library = target('library', { left: 20, top: 10, width: 80, height: 30 });
    render(<CoachTour />);
    expect(screen.getByRole('dialog', { name: 'Your library' }).textContent).toContain('01 / 03');
    const cutout = document.querySelector<HTMLElement>('.coach-cutout')!;
    expect([cutout.style.left, cutout.style.top, cutout.style.width]).toEqual(['12px', '2px', '96px']);

    // Moved by a resize of the window: read again in the next frame, not before.
    library.getBoundingClientRect = () => ({ left: 300, top: 10, width: 80, height: 30, x: 300, y: 10, right: 380, bottom: 40, toJSON: () => null });
    act(() => void window.dispatchEvent(new Event('resize')));
    expect(document.querySelector<HTMLElement>('.coach-cutout')!.style.left).toBe('12px');
    act(() => vi.advanceTimersByTime(20));
    expect(document.querySelector<HTMLElement>('.coach-cutout')!.style.left).toBe('292px');

    fireEvent.click(screen.getByText('next →'));
    expect(screen.getByRole('dialog', { name: 'Vision' }).textContent).toContain(MISSING_NOTE);

    fireEvent.click(screen.getByText('next →'));
    // Nothing is picked: the last step points at the library again.
    expect(screen.getByRole('dialog', { name: 'The magic helper' }).textContent).toContain('Pick a typeface from the library');
    fireEvent.click(screen.getByText('got it'));
    expect(localStorage.getItem(COACH_KEY)).toBe('done');
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('waits while a drawer is open', async () => {
    target('library', { left: 20, top: 10, width: 80, height: 30 });
    const drawer = document.createElement('aside');
    drawer.className = 'drawer is-open';
    document.body.append(drawer);
    render(<CoachTour />);
    expect(screen.queryByRole('dialog')).toBeNull();
    await act(async () => void (drawer.className = 'drawer'));
    act(() => vi.advanceTimersByTime(20));
    expect(screen.getByRole('dialog', { name: 'Your library' })).toBeTruthy();
  });

  it('appears once its target does, and notes when it turns disabled', async () => {
    render(<CoachTour />);
    expect(screen.getByRole('dialog').textContent).toContain(MISSING_NOTE);
    const library = await act(async () => target('library', { left: 20, top: 10, width: 80, height: 30 }));
    act(() => vi.advanceTimersByTime(20));
    expect(screen.getByRole('dialog').textContent).not.toContain(MISSING_NOTE);
    expect(document.querySelector<HTMLElement>('.coach-cutout')!.style.left).toBe('12px');
    await act(async () => library.setAttribute('aria-disabled', 'true'));
    await act(async () => library.setAttribute('title', 'pick a typeface first'));
    act(() => vi.advanceTimersByTime(20));
    expect(screen.getByRole('dialog').textContent).toContain('pick a typeface first');
  });

  it('says why a disabled target cannot be used', () => {
    target('library', { left: 20, top: 10, width: 80, height: 30 }, { disabled: '', title: 'pick a typeface first' });
    render(<CoachTour />);
    expect(screen.getByRole('dialog').textContent).toContain('pick a typeface first');
  });

  it('does not start once done, and skip ends it', () => {
    render(<CoachTour />);
    fireEvent.click(screen.getByText('skip'));
    expect(localStorage.getItem(COACH_KEY)).toBe('done');
    cleanup();
    render(<CoachTour />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('card position', () => {
  const view = { width: 1000, height: 700 };
  const card = { width: 320, height: 150 };
  it.each([
    ['below, centred', { left: 400, top: 20, width: 200, height: 30 }, 'below', { left: 340, top: 66 }],
    ['above', { left: 400, top: 650, width: 200, height: 30 }, 'above', { left: 340, top: 484 }],
    ['kept 8 px inside on the left', { left: 0, top: 20, width: 40, height: 30 }, 'below', { left: 8, top: 66 }],
    ['kept 8 px inside on the right', { left: 960, top: 20, width: 40, height: 30 }, 'below', { left: 672, top: 66 }],
    ['kept inside at the bottom', { left: 400, top: 660, width: 200, height: 30 }, 'below', { left: 340, top: 542 }],
    ['no target: centred', null, 'below', { left: 340, top: 275 }],
  ] as const)('%s', (_, box, placement, expected) => {
    expect(cardPosition(box, card, placement, view)).toEqual(expected);
  });
});
