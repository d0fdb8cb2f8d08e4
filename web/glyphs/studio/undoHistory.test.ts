import { describe, expect, it } from 'vitest';
import { emptyUndo, mergedLabel, pushUndo, redoLast, undoLast, UNDO_DEPTH, type UndoEntry, type UndoState } from './undoHistory';

/** Entries that move one shared value, so undo and redo can be checked by its value. */
function counter() {
  const box = { value: 0 };
  const entry = (label: string, from: number, to: number, at: number, key?: string): UndoEntry => {
    box.value = to;
    return { label, key, at, undo: () => (box.value = from), redo: () => (box.value = to) };
  };
  return { box, entry };
}

describe('undo history', () => {
  it.each([
    ['same prefix', 'weight 10.0% em → 12.0% em', 'weight 12.0% em → 14.0% em', 'weight 10.0% em → 14.0% em'],
    ['different prefixes', 'weight 1 → 2', 'contrast 2 → 3', 'contrast 2 → 3'],
    ['not ranges', 'stroke', 'stroke', 'stroke'],
  ])('merged label: %s', (_, a, b, want) => {
    expect(mergedLabel(a, b)).toBe(want);
  });

  it('two quick drags of one dial are one entry spanning the first old and last new value', () => {
    const { box, entry } = counter();
    let s = pushUndo(emptyUndo(), entry('weight 1 → 2', 1, 2, 1000, 'dial:weight'));
    s = pushUndo(s, entry('weight 2 → 3', 2, 3, 1900, 'dial:weight'));
    expect(s.done.map((e) => e.label)).toEqual(['weight 1 → 3']);
    s = undoLast(s)!.state;
    expect(box.value).toBe(1);
    s = redoLast(s)!.state;
    expect(box.value).toBe(3);
  });

  it.each([
    ['a different key', 'dial:contrast', 1500],
    ['the same key after more than a second', 'dial:weight', 2001],
    ['no key', undefined, 1100],
  ])('does not merge with %s', (_, key, at) => {
    const { entry } = counter();
    let s = pushUndo(emptyUndo(), entry('weight 1 → 2', 1, 2, 1000, 'dial:weight'));
    s = pushUndo(s, entry('x 2 → 3', 2, 3, at, key));
    expect(s.done).toHaveLength(2);
  });

  it('a push clears what was undone; undo and redo on empty lists do nothing', () => {
    const { entry } = counter();
    let s: UndoState = pushUndo(emptyUndo(), entry('a', 0, 1, 0));
    s = undoLast(s)!.state;
    expect(s.undone).toHaveLength(1);
    s = pushUndo(s, entry('b', 0, 2, 5000));
    expect(s.undone).toEqual([]);
    expect(redoLast(s)).toBeNull();
    expect(undoLast(emptyUndo())).toBeNull();
  });

  it('keeps the newest hundred entries', () => {
    const { entry } = counter();
    let s = emptyUndo();
    for (let i = 0; i < UNDO_DEPTH + 5; i++) s = pushUndo(s, entry(`e${i}`, i, i + 1, i * 5000));
    expect(s.done).toHaveLength(UNDO_DEPTH);
    expect(s.done[0].label).toBe('e5');
  });
});
