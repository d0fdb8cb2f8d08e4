import { describe, expect, it } from 'vitest';
import { adjustStroke, engineStrokeReply, handStrokeReply, intensityOf, readStrokeCommand } from './commandReader';

describe('stroke command reader', () => {
  it.each([
    ['make it much thinner', 2],
    ['a lot heavier', 2],
    ['a bit thinner', 0.5],
    ['slightly up', 0.5],
    ['thinner', 1],
    // Whole words only: "wayward", "justify" and "farther" say nothing about how much.
    ['wayward stem, thinner', 1],
    ['justify', 1],
  ])('%j has intensity %d', (text, n) => expect(intensityOf(text)).toBe(n));

  it.each([
    ['remove it', { kind: 'remove' }],
    ['Get rid of this', { kind: 'remove' }],
    ['take them out', { kind: 'remove' }],
    ['drop', { kind: 'remove' }],
    // The longer phrase wins: "drop it" is a nudge down, not a removal.
    ['drop it', { kind: 'move', dx: 0, dy: 0.02, label: 'down 2%' }],
    ['drop it a bit', { kind: 'move', dx: 0, dy: 0.01, label: 'down 1%' }],
    ['put the serif back', { kind: 'restore' }],
    ['reset that', { kind: 'restore' }],
    ['undo the change', { kind: 'restore' }],
    ['a bit thinner', { kind: 'scale', widthScale: 0.925, label: '8% thinner' }],
    ['much bolder', { kind: 'scale', widthScale: 1.3, label: '30% thicker' }],
    ['raise it', { kind: 'move', dx: 0, dy: -0.02, label: 'up 2%' }],
    ['move it way left', { kind: 'move', dx: -0.04, dy: 0, label: 'left 4%' }],
    ['rightwards', { kind: 'move', dx: 0.02, dy: 0, label: 'right 2%' }],
  ])('%j', (text, command) => {
    const read = readStrokeCommand(text);
    expect(read).toMatchObject({ ...command, ...('dy' in command ? { dy: expect.closeTo(command.dy as number, 12) } : {}) });
  });

  it.each(['the left leg is too long', 'the right side feels heavy', 'make it warmer', 'more like a Didone', 'upright please', 'lowercase'])(
    'leaves %j to the assistant',
    (text) => expect(readStrokeCommand(text)).toBeNull(),
  );

  it('stacks adjustments and clears them on restore', () => {
    const thinner = readStrokeCommand('thinner')!;
    const once = adjustStroke(undefined, thinner)!;
    expect(adjustStroke(once, thinner)!.widthScale).toBeCloseTo(0.85 * 0.85, 12);
    expect(adjustStroke(once, readStrokeCommand('remove')!)).toEqual({ widthScale: 0.85, hidden: true });
    expect(adjustStroke(once, readStrokeCommand('restore')!)).toBeNull();
  });

  it('says what it did in words', () => {
    expect(handStrokeReply(readStrokeCommand('a bit thinner')!, 1)).toBe('Made the selected strokes 8% thinner.');
    expect(handStrokeReply(readStrokeCommand('delete')!, 3)).toBe('Removed 3 of your strokes. Ctrl+Z brings them back.');
    expect(engineStrokeReply(readStrokeCommand('lower')!, 'crossbar')).toBe('Moved the crossbar down 2% of the em.');
    expect(engineStrokeReply(readStrokeCommand('remove')!, 'stem and serif')).toBe(
      'Removed the stem and serif. It stays gone at every dial setting; "restore" or Ctrl+Z brings it back.',
    );
  });
});
