// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { favorites } from '../library/favorites';
import { library } from '../library/store';
import type { UiFont } from '../library/uiFont';
import { Gallery } from './Gallery';

const face = (family: string): UiFont => ({ id: `/f/${family}.ttf#0`, postscriptName: `${family}-Regular`, fullName: family, family, style: 'Regular' });

beforeEach(() => {
  localStorage.clear();
  library.setFonts([face('Alpha'), face('Beta'), face('Gamma')]);
});
afterEach(cleanup);

describe('the gallery', () => {
  it('says so when there are no favourites', () => {
    render(<Gallery onClose={() => {}} />);
    expect(screen.getByRole('dialog', { name: 'Font Art Gallery' }).textContent).toContain('no favorites yet');
  });

  it('steps through the favourites in library order, cyclically, and switches modes by number', () => {
    favorites.toggle('Gamma-Regular');
    favorites.toggle('Alpha-Regular');
    const onClose = vi.fn();
    render(<Gallery onClose={onClose} />);
    const family = () => document.querySelector('.gallery-family')!.textContent;
    expect(family()).toBe('Alpha');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(family()).toBe('Gamma');
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    expect(family()).toBe('Alpha');
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(family()).toBe('Gamma');
    fireEvent.click(screen.getByRole('button', { name: '← prev' }));
    expect(family()).toBe('Alpha');

    fireEvent.keyDown(window, { key: '2' });
    expect(screen.getByRole('radio', { name: '2 poster' }).getAttribute('aria-checked')).toBe('true');
    expect(document.querySelector('.gallery-poster-title')!.textContent).toBe('The shapeof language.');
    fireEvent.keyDown(window, { key: '3' });
    expect([...document.querySelectorAll('.gallery-guide')].map((g) => g.textContent)).toEqual(['cap line', 'x-height', 'baseline', 'descender']);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(onClose).toHaveBeenCalled();
  });
});
