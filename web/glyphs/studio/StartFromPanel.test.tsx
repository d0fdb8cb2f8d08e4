// @vitest-environment jsdom
// "start from": only the starting typefaces the library holds, in their order, with their notes;
// a pick hands over the library's own font; without any, where they come from.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import type { UiFont } from '../../library/uiFont';
import { StartFromPanel } from './StartFromPanel';

afterEach(cleanup);

const font = (id: string, family: string, style: string): UiFont => ({ id, postscriptName: id, fullName: `${family} ${style}`, family, style });

it('offers the starting typefaces the library holds, and a pick binds that font', () => {
  const picked: UiFont[] = [];
  const fonts = [font('jost', 'Jost', 'Variable'), font('arial', 'Arial', 'Regular'), font('ebg-bold', 'EB Garamond', 'Bold'), font('ebg', 'EB Garamond', 'Regular')];
  render(<StartFromPanel fonts={fonts} current={fonts[0]} onPick={(f) => picked.push(f)} />);
  const buttons = screen.getAllByRole('button');
  expect(buttons.map((b) => b.textContent)).toEqual(['eb garamond', 'jost']);
  expect(buttons[1].getAttribute('aria-pressed')).toBe('true');
  expect(buttons[0].getAttribute('title')).toMatch(/Garamont/);
  expect(screen.getByText(buttons[0].getAttribute('title')!)).toBeTruthy();
  fireEvent.click(buttons[0]);
  expect(picked.map((f) => f.id)).toEqual(['ebg']);
});

it('says where the starting typefaces come from when the library has none', () => {
  render(<StartFromPanel fonts={[font('arial', 'Arial', 'Regular')]} current={null} onPick={() => undefined} />);
  expect(screen.queryByRole('button')).toBeNull();
  const text = screen.getByText('the starting typefaces load with Google Fonts · open one from the library meanwhile');
  expect(text.getAttribute('title')).toBe('The starting typefaces come from Google Fonts, which needs the internet once.');
});
