// The editor's undo history: labelled entries, at most 100, with quick repeats of one edit (the same
// key within a second, such as one dial dragged twice) merged into a single entry.

export interface UndoEntry {
  label: string;
  key?: string;
  undo: () => void;
  redo: () => void;
  at: number;
}

export interface UndoState {
  done: UndoEntry[];
  undone: UndoEntry[];
}

export const UNDO_DEPTH = 100;
export const MERGE_WINDOW_MS = 1000;

export const emptyUndo = (): UndoState => ({ done: [], undone: [] });

/**
 * "{prefix} {from} → {to}" twice with one prefix gives "{prefix} {first from} → {last to}". Values
 * may hold spaces ("10.0% em"), so the prefix is the words both left sides start with.
 */
export function mergedLabel(older: string, newer: string): string {
  const [oldLeft, oldRight, ...oldRest] = older.split(' → ');
  const [newLeft, newRight, ...newRest] = newer.split(' → ');
  if (oldRight === undefined || newRight === undefined || oldRest.length || newRest.length) return newer;
  const a = oldLeft.split(' ');
  const b = newLeft.split(' ');
  let shared = 0;
  while (shared < a.length - 1 && shared < b.length - 1 && a[shared] === b[shared]) shared++;
  return shared > 0 ? `${oldLeft} → ${newRight}` : newer;
}

export function pushUndo(state: UndoState, entry: UndoEntry): UndoState {
  const last = state.done[state.done.length - 1];
  if (last && entry.key !== undefined && last.key === entry.key && entry.at - last.at <= MERGE_WINDOW_MS) {
    const merged: UndoEntry = { label: mergedLabel(last.label, entry.label), key: entry.key, undo: last.undo, redo: entry.redo, at: entry.at };
    return { done: [...state.done.slice(0, -1), merged], undone: [] };
  }
  return { done: [...state.done, entry].slice(-UNDO_DEPTH), undone: [] };
}

/** Runs the newest entry's undo; returns the new state and the entry, or null when nothing is left. */
export function undoLast(state: UndoState): { state: UndoState; entry: UndoEntry } | null {
  const entry = state.done[state.done.length - 1];
  if (!entry) return null;
  entry.undo();
  return { state: { done: state.done.slice(0, -1), undone: [...state.undone, entry] }, entry };
}

export function redoLast(state: UndoState): { state: UndoState; entry: UndoEntry } | null {
  const entry = state.undone[state.undone.length - 1];
  if (!entry) return null;
  entry.redo();
  return { state: { done: [...state.done, entry], undone: state.undone.slice(0, -1) }, entry };
}
