// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Toast } from './Toast';

afterEach(cleanup);

describe('toast', () => {
  it.each([
    ['a bare sentence gets the coral stop', 'recipe saved', 'recipe saved.', true],
    ['a full stop is not doubled', 'could not read that recipe. try again.', 'could not read that recipe. try again.', false],
    ['an exclamation mark closes', 'kit ready!', 'kit ready!', false],
    ['a question mark closes', 'replace it?', 'replace it?', false],
    ['an ellipsis closes', 'exporting…', 'exporting…', false],
    ['punctuation inside the text does not count', 'v1.2 of Inter', 'v1.2 of Inter.', true],
  ])('%s', (_id, text, shown, coral) => {
    render(<Toast text={text} />);
    const toast = screen.getByRole('status');
    expect(toast.textContent).toBe(shown);
    expect(toast.querySelector('.coral') !== null).toBe(coral);
  });

  it('shows nothing without a text', () => {
    render(<Toast text={null} />);
    expect(screen.queryByRole('status')).toBeNull();
  });
});
