// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import EditorialColumn from './EditorialColumn';
import { NO_VOICES, ReadAloud, VOICE_STOPPED } from './ReadAloud';

/** A scripted speech engine: each utterance waits for the test to end it or fail it. */
class FakeUtterance {
  voice: unknown = null;
  lang = '';
  onend: (() => void) | null = null;
  onerror: ((e: { error: string }) => void) | null = null;
  constructor(public text: string) {}
}

function installSpeech(voices: { name: string; lang: string }[]) {
  const spoken: FakeUtterance[] = [];
  const synth = {
    getVoices: () => voices,
    speak: (u: FakeUtterance) => spoken.push(u),
    cancel: vi.fn(() => spoken.at(-1)?.onerror?.({ error: 'interrupted' })),
    addEventListener: () => {},
    removeEventListener: () => {},
  };
  Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  vi.stubGlobal('SpeechSynthesisUtterance', FakeUtterance);
  return { spoken, synth };
}

beforeEach(() => history.replaceState(null, '', '/'));
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  delete (window as { speechSynthesis?: unknown }).speechSynthesis;
});

const flush = () => act(async () => {});

describe('read aloud', () => {
  it('is disabled and says why without speech synthesis', () => {
    render(<ReadAloud text="One. Two." />);
    expect((screen.getByRole('button') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText(NO_VOICES)).toBeTruthy();
  });

  it('speaks each sentence in turn with the chosen voice and respelled words, lighting them up', async () => {
    const { spoken } = installSpeech([
      { name: 'kal', lang: 'en-US' },
      { name: 'Daniel', lang: 'en-GB' },
    ]);
    const lit: (number | null)[] = [];
    render(<ReadAloud text="Mind the leading. Then the sans." onSentence={(i) => lit.push(i)} />);
    expect(screen.getByRole('button').getAttribute('title')).toBe('read this out loud · about 1 min');
    fireEvent.click(screen.getByRole('button'));
    await flush();
    expect(spoken.map((u) => u.text)).toEqual(['Mind the ledding.']);
    expect(spoken[0].voice).toEqual({ name: 'Daniel', lang: 'en-GB' });
    act(() => spoken[0].onend!());
    expect(spoken.map((u) => u.text)).toEqual(['Mind the ledding.', 'Then the sanz.']);
    act(() => spoken[1].onend!());
    expect(lit).toEqual([0, 1, null]);
    expect(screen.getByRole('button').textContent).toContain('hear it');
  });

  it('a stop by the reader is quiet; a voice that gives up says so', async () => {
    const { spoken } = installSpeech([{ name: 'awb', lang: 'en-US' }]);
    render(<ReadAloud text="One. Two." />);
    fireEvent.click(screen.getByRole('button'));
    await flush();
    fireEvent.click(screen.getByRole('button', { name: /stop/ }));
    expect(screen.queryByText(VOICE_STOPPED)).toBeNull();
    fireEvent.click(screen.getByRole('button'));
    await flush();
    act(() => spoken.at(-1)!.onerror!({ error: 'synthesis-failed' }));
    expect(screen.getByText(VOICE_STOPPED)).toBeTruthy();
  });

  it('closing the column stops the voice', async () => {
    const { synth } = installSpeech([{ name: 'awb', lang: 'en-US' }]);
    const { unmount } = render(<EditorialColumn slug={null} onClose={() => {}} />);
    fireEvent.click(screen.getByRole('button', { name: /hear it/ }));
    await flush();
    synth.cancel.mockClear();
    unmount();
    expect(synth.cancel).toHaveBeenCalled();
  });
});

describe('the editorial column', () => {
  it('opens the opening essay for an unknown slug, writes its address back and closes on Escape', () => {
    history.pushState(null, '', '/#/editorial/nope');
    const depth = history.length;
    const onClose = vi.fn();
    render(<EditorialColumn slug="nope" onClose={onClose} />);
    const dialog = screen.getByRole('dialog', { name: 'Editorial' });
    expect(document.activeElement).toBe(dialog);
    expect(screen.getByRole('heading').textContent).toBe('Two questions before the type.');
    expect(dialog.querySelectorAll('.reading-paragraph')).toHaveLength(6);
    expect(location.hash).toBe('#/editorial/opening-essay');
    expect(history.length).toBe(depth);
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
