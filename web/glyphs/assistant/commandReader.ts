// Reads short commands about the selected strokes ("a bit thinner", "drop it", "remove that")
// without asking any service. Phrases match whole words; where two phrases overlap in the text
// the longer one wins, so "drop it" moves down rather than removing.
import type { HandEdit } from '../studio/adjustments';
import type { StrokeAdjustment } from '../studio/designStore';
import { UNDO_KEY } from '../studio/platformTexts';

export type StrokeCommand =
  | { kind: 'remove' }
  | { kind: 'restore' }
  | { kind: 'scale'; widthScale: number; label: string }
  | { kind: 'move'; dx: number; dy: number; label: string };

const STRONG = ['much', 'a lot', 'way', 'far', 'really', 'very', 'strongly', 'double', 'twice'];
const SOFT = ['a bit', 'a little', 'a touch', 'a hair', 'a tad', 'slightly', 'barely', 'just'];

const OBJECT = '(?:it|this|that|them)';
type Kind = 'remove' | 'restore' | 'thinner' | 'thicker' | 'down' | 'up' | 'left' | 'right';

/** Phrases per command, in the order the commands are tried. */
const PHRASES: [Kind, string[]][] = [
  ['remove', ['remove', 'delete', 'erase', 'drop', 'get rid of', `take ${OBJECT} out`, `cut ${OBJECT.replace('|them', '')}`]],
  ['restore', ['restore', `bring ${OBJECT} back`, 'put(?: \\S+){1,4} back', 'undo the change', `reset(?: ${OBJECT})?`]],
  ['thinner', ['thinner', 'lighter', 'finer', 'hairline', 'less weight', 'narrower stroke', 'slimmer']],
  ['thicker', ['thicker', 'heavier', 'bolder', 'fatter', 'more weight', 'stronger', 'beefier']],
  ['down', ['lower', 'down', 'downward', 'drop it', 'sink']],
  ['up', ['higher', 'raise', 'up', 'upward', 'lift']],
  ['left', ['left(?! (?:leg|side|stem|arm|bowl)\\b)', 'leftwards?']],
  ['right', ['right(?! (?:leg|side|stem|arm|bowl)\\b)', 'rightwards?']],
];

const wholeWord = (phrase: string) => new RegExp(`(?<![\\p{L}\\p{N}])(?:${phrase})(?![\\p{L}\\p{N}])`, 'gu');
const hasWord = (text: string, words: string[]) => words.some((w) => wholeWord(w.replace(/ /g, '\\s+')).test(text));

export function intensityOf(text: string): number {
  const t = text.toLowerCase();
  if (hasWord(t, STRONG)) return 2;
  if (hasWord(t, SOFT)) return 0.5;
  return 1;
}

interface Match {
  kind: Kind;
  start: number;
  end: number;
}

/** The command in `text`, or null when it names none of them. */
export function readStrokeCommand(text: string): StrokeCommand | null {
  const t = text.toLowerCase().replace(/\s+/g, ' ').trim();
  const matches: Match[] = [];
  for (const [kind, phrases] of PHRASES)
    for (const phrase of phrases)
      for (const m of t.matchAll(wholeWord(phrase))) matches.push({ kind, start: m.index!, end: m.index! + m[0].length });
  const standing = matches.filter(
    (m) => !matches.some((o) => o !== m && o.end - o.start > m.end - m.start && o.start <= m.start && o.end >= m.end),
  );
  const kind = PHRASES.map(([k]) => k).find((k) => standing.some((m) => m.kind === k));
  if (!kind) return null;
  const n = intensityOf(t);
  const percent = (v: number) => `${Math.round(v * 100)}%`;
  switch (kind) {
    case 'remove':
    case 'restore':
      return { kind };
    case 'thinner':
      return { kind: 'scale', widthScale: 1 - 0.15 * n, label: `${percent(0.15 * n)} thinner` };
    case 'thicker':
      return { kind: 'scale', widthScale: 1 + 0.15 * n, label: `${percent(0.15 * n)} thicker` };
    default: {
      const step = 0.02 * n;
      const dx = kind === 'left' ? -step : kind === 'right' ? step : 0;
      const dy = kind === 'down' ? step : kind === 'up' ? -step : 0;
      return { kind: 'move', dx, dy, label: `${kind} ${percent(step)}` };
    }
  }
}

/** The edit a command makes on the selected strokes; null for restore, which takes edits away. */
export function editOf(command: StrokeCommand): HandEdit | null {
  switch (command.kind) {
    case 'restore':
      return null;
    case 'remove':
      return { kind: 'remove' };
    case 'scale':
      return { kind: 'width', scale: command.widthScale };
    case 'move':
      return { kind: 'nudge', dx: command.dx, dy: command.dy };
  }
}

/** The adjustment an engine stroke carries after a command on top of what it carried. */
export function adjustStroke(current: StrokeAdjustment | undefined, command: StrokeCommand): StrokeAdjustment | null {
  const base = current ?? {};
  switch (command.kind) {
    case 'restore':
      return null;
    case 'remove':
      return { ...base, hidden: true };
    case 'scale':
      return { ...base, widthScale: (base.widthScale ?? 1) * command.widthScale };
    case 'move':
      return { ...base, dx: (base.dx ?? 0) + command.dx, dy: (base.dy ?? 0) + command.dy };
  }
}

/** The assistant's reply to a command on engine strokes called `names` ("stem and crossbar"). */
export function engineStrokeReply(command: StrokeCommand, names: string): string {
  switch (command.kind) {
    case 'restore':
      return `Restored the ${names} to what the dials draw.`;
    case 'remove':
      return `Removed the ${names}. It stays gone at every dial setting; "restore" or ${UNDO_KEY} brings it back.`;
    case 'scale':
      return `Made the ${names} ${command.label}. The rest of the letter keeps the dials' weight.`;
    case 'move':
      return `Moved the ${names} ${command.label} of the em.`;
  }
}

/** The reply to a command on `count` of the student's own strokes. */
export function handStrokeReply(command: StrokeCommand, count: number): string {
  switch (command.kind) {
    case 'restore':
      return `Your own strokes have nothing to restore; ${UNDO_KEY} steps back through what you drew.`;
    case 'remove':
      return `Removed ${count} of your strokes. ${UNDO_KEY} brings them back.`;
    case 'scale':
      return `Made the selected strokes ${command.label}.`;
    case 'move':
      return `Moved the selected strokes ${command.label} of the em.`;
  }
}
