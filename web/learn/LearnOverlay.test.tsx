// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { REVEAL_KERNING_EVENT } from '../app/events';
import { gapBand } from './kerningPrimer';
import LearnOverlay from './LearnOverlay';
import { primerFromHash } from './primers';

beforeEach(() => history.replaceState(null, '', '/'));
afterEach(cleanup);

const selected = () => within(screen.getByRole('tablist', { name: 'primers' })).getByRole('tab', { selected: true }).textContent;

describe('primerFromHash', () => {
  it.each([
    ['#/learn/moments', 'history'],
    ['#/LEARN/History', 'history'],
    ['#/learn/variable-fonts', 'variable-fonts'],
    ['#/learn/optical-sizes', 'optical-sizes'],
    ['#/learn/nope', null],
    ['#/learn', null],
  ])('%s', (hash, id) => expect(primerFromHash(hash)).toBe(id));
});

describe('the Learn overlay', () => {
  it('opens the primer the address names; 3 jumps to kerning and rewrites the address in place', () => {
    history.pushState(null, '', '/#/learn/moments');
    const depth = history.length;
    render(<LearnOverlay primer="moments" onClose={() => {}} />);
    const dialog = screen.getByRole('dialog', { name: 'Learn' });
    expect(selected()).toBe('moments');
    expect(location.hash).toBe('#/learn/history');
    // The first moment is open; another year switches the article.
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('The machine that made the book cheap');
    fireEvent.click(within(screen.getByRole('tablist', { name: 'moments' })).getByRole('tab', { name: '1927' }));
    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe('Futura and the circle');
    fireEvent.keyDown(dialog, { key: '3' });
    expect(selected()).toBe('kerning');
    expect(screen.getByText('primer · 03 / 06')).toBeTruthy();
    expect(location.hash).toBe('#/learn/kerning');
    expect(history.length).toBe(depth);
  });

  it('steps with the arrows, wrapping, but not while typing in a control or with a modifier', () => {
    render(<LearnOverlay primer={null} onClose={() => {}} />);
    const dialog = screen.getByRole('dialog', { name: 'Learn' });
    expect(selected()).toBe('kerning');
    fireEvent.keyDown(dialog, { key: 'ArrowRight' });
    expect(selected()).toBe('variable fonts');
    fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowLeft' });
    expect(selected()).toBe('variable fonts');
    fireEvent.keyDown(dialog, { key: 'ArrowLeft', altKey: true });
    expect(selected()).toBe('variable fonts');
    fireEvent.keyDown(dialog, { key: '1' });
    fireEvent.keyDown(dialog, { key: 'ArrowLeft' });
    expect(selected()).toBe('personality');
  });

  it('scores the first pick of each round, reveals every reason, and moves the right one between rounds', () => {
    render(<LearnOverlay primer="kerning" onClose={() => {}} />);
    const choices = () => Array.from(document.querySelectorAll<HTMLButtonElement>('.eye-choice'));
    const pick = (key: string) => fireEvent.click(choices().find((c) => c.dataset.choice === key)!);
    const positions: number[] = [];
    positions.push(choices().findIndex((c) => c.dataset.choice === 'even'));
    pick('tight');
    pick('even');
    expect(choices().map((c) => c.querySelector('.eye-explain')!.textContent).sort()).toEqual([
      'pulled in 0.090em · too tight · not this',
      'pushed out 0.090em · a hole · not this',
      "the face's own kerning · even · this one",
    ]);
    for (let round = 1; round < 3; round++) {
      fireEvent.click(screen.getByRole('button', { name: /next →/ }));
      positions.push(choices().findIndex((c) => c.dataset.choice === 'even'));
      pick('even');
    }
    expect(new Set(positions).size).toBeGreaterThan(1);
    fireEvent.click(screen.getByRole('button', { name: 'see the score' }));
    expect(screen.getByText('1 miss')).toBeTruthy();
  });

  it('sets the personality cards and asks which face is saying a quoted line', () => {
    render(<LearnOverlay primer="personality" onClose={() => {}} />);
    expect(document.querySelectorAll('.personality-card')).toHaveLength(6);
    expect(screen.getByText('“Fine jewellery since 1887.” Which face is saying it?')).toBeTruthy();
    fireEvent.click(document.querySelector<HTMLButtonElement>('.eye-choice[data-choice="didone"]')!);
    expect(document.querySelector('.eye-choice[data-choice="didone"] .eye-explain')!.textContent).toMatch(/ · this one$/);
  });

  it('drills anatomy: a marked line, a wrong name with its hint, then the right one', () => {
    render(<LearnOverlay primer="anatomy" onClose={() => {}} />);
    expect(screen.getByText('What is the part marked in coral called?')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'cap line' }));
    expect(screen.getByText(/^That one is the cap line: .* Look again\. Find where the feet of n and H rest\.$/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'baseline' }));
    expect(screen.getByText(/^Yes, the baseline\. The line the letters sit on\./)).toBeTruthy();
    fireEvent.change(screen.getByRole('textbox', { name: 'em' }), { target: { value: '18' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'en' }), { target: { value: '9' } });
    fireEvent.click(screen.getByRole('button', { name: 'check' }));
    expect(screen.getByText(/^Yes\. In 18 pt type, one em is 18 points/)).toBeTruthy();
  });

  it('sends the student to the stage markers', () => {
    const onClose = vi.fn();
    const heard = vi.fn();
    window.addEventListener(REVEAL_KERNING_EVENT, heard);
    render(<LearnOverlay primer="kerning" onClose={onClose} />);
    expect(screen.getByText(/knows \d+ well-known problem pairs/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'show me the markers on my headline →' }));
    expect(onClose).toHaveBeenCalled();
    expect(heard).toHaveBeenCalled();
    window.removeEventListener(REVEAL_KERNING_EVENT, heard);
  });
});

describe('gapBand', () => {
  it.each([
    [-0.12, 'crushed.'],
    [-0.04, 'tight.'],
    [-0.01, 'snug.'],
    [0, 'default.'],
    [0.03, 'loose.'],
    [0.12, 'wide.'],
  ])('%f', (em, start) => expect(gapBand(em).startsWith(start)).toBe(true));
});
