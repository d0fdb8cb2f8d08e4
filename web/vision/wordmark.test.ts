// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { readActions, recordAction } from '../telemetry/actions';
import { wordmarkBrief, wordmarkDisplay } from './wordmark';

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe('wordmark briefing', () => {
  it('builds the brief and the display text', () => {
    const brief = wordmarkBrief({ word: 'MUSIC', medium: 'album', feeling: 'alive', voice: 'late-night jazz radio' });
    expect(brief.split('\n').slice(0, 5)).toEqual([
      'This is a WORDMARK brief. The word: "MUSIC".',
      'Medium: an album cover. Square format, held in hands, also recognizable on a shelf.',
      'Feeling: alive. The wordmark should feel in motion, like the word is sounding as you read it.',
      'Reference: late-night jazz radio.',
      '',
    ]);
    expect(wordmarkBrief({ word: 'M', medium: 'sign', feeling: 'cold' })).toContain('No additional reference.');
    expect(wordmarkDisplay({ word: 'MUSIC', medium: 'album', feeling: 'alive' })).toBe('An alive wordmark for "MUSIC", on a album cover.');
    expect(wordmarkDisplay({ word: 'Rye', medium: 'package', feeling: 'vintage', voice: 'old barbershop' })).toBe('A vintage wordmark for "Rye", on a package or tag. Reference: old barbershop.');
  });

  it('keeps the word in the local log and out of the usage event', () => {
    const sent: string[] = [];
    Object.defineProperty(navigator, 'sendBeacon', {
      configurable: true,
      value: (_: string, body: Blob) => {
        void body.text().then((t) => sent.push(t));
        return true;
      },
    });
    recordAction('wordmark-submit', 'MUSIC · alive', 'alive');
    expect(readActions().at(-1)?.detail).toBe('MUSIC · alive');
    return vi.waitFor(() => {
      expect(sent).toHaveLength(1);
      expect(JSON.parse(sent[0]).detail).toBe('alive');
      expect(sent[0]).not.toContain('MUSIC');
    });
  });
});
