// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { KeyPanel } from './KeyPanel';
import type { KeyStatus } from './models';

const KEY = 'sk-or-v1-secret-0000-5678';

afterEach(cleanup);

function setup(answer: () => Response, keyStatus: KeyStatus | null = { state: 'none' }) {
  const sent: string[] = [];
  const fetchFn = vi.fn(async (_: unknown, init?: RequestInit) => {
    sent.push(String(init?.body));
    return answer();
  }) as unknown as typeof fetch;
  const onKeyChanged = vi.fn();
  const view = render(<KeyPanel keyStatus={keyStatus} localCanRun onKeyChanged={onKeyChanged} onUseLocal={() => {}} fetchFn={fetchFn} />);
  return { sent, onKeyChanged, view };
}

async function typeAndSave(value: string) {
  const field = screen.getByLabelText('OpenRouter key') as HTMLInputElement;
  fireEvent.change(field, { target: { value } });
  await act(async () => {
    fireEvent.keyDown(field, { key: 'Enter' });
  });
  return field;
}

describe('key panel', () => {
  it('sends the key, empties the field and shows only the masked form', async () => {
    const log = vi.spyOn(console, 'log');
    const { sent, onKeyChanged, view } = setup(() => Response.json({ ok: true, hasKey: true, key: { state: 'works', limitRemaining: 3, masked: 'sk-or-v1-…5678' } }));
    const field = await typeAndSave(KEY);
    expect(JSON.parse(sent[0])).toEqual({ key: KEY });
    expect(field.value).toBe('');
    expect(field.getAttribute('autocomplete')).toBe('off');
    expect(onKeyChanged).toHaveBeenCalledWith({ state: 'works', limitRemaining: 3, masked: 'sk-or-v1-…5678' });
    view.rerender(<KeyPanel keyStatus={{ state: 'works', limitRemaining: 3, masked: 'sk-or-v1-…5678' }} localCanRun onKeyChanged={onKeyChanged} />);
    expect(screen.getByRole('status').textContent).toBe('sk-or-v1-…5678 Key works · $3.00 left');
    expect(document.body.innerHTML).not.toContain(KEY);
    expect(JSON.stringify({ ...localStorage })).not.toContain(KEY);
    expect(log.mock.calls.flat().join(' ')).not.toContain(KEY);
  });

  it('keeps the saved key in force when a replacement is refused', async () => {
    const { onKeyChanged } = setup(
      () => Response.json({ ok: false, rejected: true, error: 'key_rejected', message: 'OpenRouter did not accept that key.' }, { status: 400 }),
      { state: 'works', masked: 'sk-or-v1-…1111' },
    );
    const field = await typeAndSave('sk-or-v1-bad');
    expect(field.value).toBe('');
    expect(onKeyChanged).not.toHaveBeenCalled();
    expect(screen.getByRole('status').textContent?.trim()).toBe('OpenRouter did not accept that key. It was not saved.');
  });

  it('removes the key after the question and says so', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const { sent, onKeyChanged } = setup(() => Response.json({ ok: true, hasKey: false }), { state: 'works' });
    await act(async () => {
      fireEvent.click(screen.getByText('remove key'));
    });
    expect(JSON.parse(sent[0])).toEqual({ key: '' });
    expect(onKeyChanged).toHaveBeenCalledWith({ state: 'none' });
    expect(screen.getByRole('status').textContent?.trim()).toBe('Key removed from Typestead.');
  });

  it('offers no save while the field is empty, and the steps while no key exists', () => {
    setup(() => new Response());
    const save = screen.getByText('save key') as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    expect(save.title).toBe('paste a key first');
    expect((screen.getByText('how to get a key (about 3 minutes)').parentElement as HTMLDetailsElement).open).toBe(true);
    expect(screen.getByText(/One OpenRouter key works for every cloud model here\. Apple On-Device needs no key\./)).toBeTruthy();
  });
});
