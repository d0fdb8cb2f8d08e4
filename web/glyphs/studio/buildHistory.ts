// The build history of one typeface: up to 20 kept versions, newest first, under
// "typestead.glyph-builds.{name}". Adding a build never fails silently: when storage is full the
// oldest builds that are not installed fonts are let go, one at a time, until it fits.
import { isRecord, localStore, type LocalStore, type WriteResult } from '../../app/storage';
import { UNBOUND, type DesignKind } from './designStore';

export type BuildKind = 'snapshot' | 'ttf' | 'kit' | 'install' | 'before-start-over' | 'before-restore';

export const BUILD_LABELS: Record<BuildKind, string> = {
  snapshot: 'snapshot you kept',
  ttf: 'exported ttf',
  kit: 'exported kit',
  install: 'installed',
  'before-start-over': 'kept before starting over',
  'before-restore': 'kept before bringing back a build',
};

export interface Build {
  id: string;
  at: number;
  kind: BuildKind;
  family: string;
  snapshot: Partial<Record<DesignKind, string>>;
  glyphCount?: number;
  fileName?: string;
  installedPath?: string;
  removed?: boolean;
}

export const HISTORY_LIMIT = 20;
const SNAPSHOT_LIKE: ReadonlySet<BuildKind> = new Set(['snapshot', 'before-start-over', 'before-restore']);

export const buildsKey = (name: string): string => `typestead.glyph-builds.${name || UNBOUND}`;

export function isBuild(v: unknown): v is Build {
  return isRecord(v) && typeof v.id === 'string' && typeof v.at === 'number' && typeof v.kind === 'string' && v.kind in BUILD_LABELS && typeof v.family === 'string' && isRecord(v.snapshot);
}

export function newBuildId(now: number, random: () => number = Math.random): string {
  const tail = Array.from({ length: 5 }, () => Math.floor(random() * 36).toString(36)).join('');
  return `${now.toString(36)}-${tail}`;
}

export const isInstalled = (b: Build): boolean => Boolean(b.installedPath) && !b.removed;

export function readBuilds(name: string, store: LocalStore = localStore): Build[] {
  return store.readList(buildsKey(name), isBuild);
}

const sameSnapshot = (a: Build['snapshot'], b: Build['snapshot']) => JSON.stringify(a) === JSON.stringify(b);

/**
 * The list after adding a build: first, cut to 20. A snapshot-like build equal to the newest one
 * is not added again; an install of the file the newest build exported turns that build into it.
 */
export function withBuild(list: readonly Build[], build: Build): Build[] {
  const newest = list[0];
  if (newest && SNAPSHOT_LIKE.has(build.kind) && sameSnapshot(newest.snapshot, build.snapshot)) return [...list];
  if (newest && build.kind === 'install' && build.fileName && newest.fileName === build.fileName && (newest.kind === 'ttf' || newest.kind === 'kit')) {
    return [{ ...newest, kind: 'install', installedPath: build.installedPath, removed: false }, ...list.slice(1)];
  }
  return [build, ...list].slice(0, HISTORY_LIMIT);
}

/** The entry to let go first: the last one after the newest that is not a font still installed. */
export function dropOne(list: readonly Build[]): Build[] {
  for (let i = list.length - 1; i >= 1; i--) if (!isInstalled(list[i])) return [...list.slice(0, i), ...list.slice(i + 1)];
  return list.slice(0, -1);
}

export interface AddResult {
  ok: boolean;
  list: Build[];
  /** How many older builds were let go to make room. */
  dropped: number;
  note?: string;
}

export function letGoNote(dropped: number): string | undefined {
  if (dropped === 0) return undefined;
  return dropped === 1 ? 'The oldest build was let go to make room.' : `The oldest ${dropped} builds were let go to make room.`;
}

export const NO_ROOM_NOTE = 'This device has no room left to keep a copy in the history. The ttf you saved still holds your work.';

export function writeBuilds(name: string, list: readonly Build[], store: LocalStore = localStore): WriteResult {
  return store.writeList(buildsKey(name), list, isBuild);
}

export function addBuild(name: string, build: Build, store: LocalStore = localStore): AddResult {
  let list = withBuild(readBuilds(name, store), build);
  let dropped = 0;
  for (;;) {
    const result = writeBuilds(name, list, store);
    if (result.ok) return { ok: true, list, dropped, note: letGoNote(dropped) };
    if (result.reason !== 'full' || list.length <= 1) return { ok: false, list: readBuilds(name, store), dropped: 0, note: NO_ROOM_NOTE };
    list = dropOne(list);
    dropped++;
  }
}

/**
 * Makes room for a live write of the design: drops the oldest builds that are not installed fonts,
 * one at a time, retrying `write` after each. Returns the last write's result.
 */
export function writeMakingRoom(name: string, write: () => WriteResult, store: LocalStore = localStore): WriteResult {
  let result = write();
  let list = readBuilds(name, store);
  while (!result.ok && result.reason === 'full') {
    const candidates = list.filter((b, i) => i > 0 && !isInstalled(b));
    if (candidates.length === 0) return result;
    list = dropOne(list);
    if (!writeBuilds(name, list, store).ok) return result;
    result = write();
  }
  return result;
}

export function historyRow(b: Build, locale?: string): string {
  const when = new Date(b.at).toLocaleString(locale, { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
  let text = `${b.family} · ${when} · ${BUILD_LABELS[b.kind]}`;
  if (b.glyphCount !== undefined) text += ` · ${b.glyphCount} glyphs`;
  if (b.fileName) text += ` · ${b.fileName}`;
  if (b.installedPath) text += b.removed ? ' · taken off this computer' : ' · on this computer';
  return text;
}
