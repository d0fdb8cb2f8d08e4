// Wrappers of the native font commands. Loaded on first use, and only inside the shell.
import type { FontAxis, FontSource, UiFont } from '../library/uiFont';
import { loadNativeFontBlob, loadNativeFontBytes, nativeFaceSource } from './fontBytes';
import { scanRecords } from './libraryScan';
import type { ShellRoute } from './shellRoute';
import { invoke as shellInvoke, shellBridge } from './shell';

export type Invoke = (command: string, args?: object) => Promise<unknown>;

type NativeRecord = Record<string, unknown>;

const NATIVE_SOURCES: ReadonlySet<string> = new Set(['system', 'user', 'adobe-fonts']);

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function num(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** Reads a field under its camel-case name, else its snake-case name. */
function field(record: NativeRecord, camel: string, snake: string): unknown {
  return record[camel] !== undefined && record[camel] !== null ? record[camel] : record[snake];
}

export function mapNativeRecord(
  record: NativeRecord,
  invoke: Invoke = shellInvoke,
  route?: ShellRoute,
): UiFont {
  const id = String(record.id ?? '');
  const font: UiFont = {
    id,
    postscriptName: text(field(record, 'postscriptName', 'postscript_name')) ?? '',
    fullName: text(field(record, 'fullName', 'full_name')) ?? '',
    family: text(record.family) ?? '',
    style: text(record.style) ?? '',
    loadBlob: () => loadNativeFontBlob(id, invoke, route),
    loadBytes: () => loadNativeFontBytes(id, invoke, route),
    faceSource: () => nativeFaceSource(id, invoke, route),
  };
  const source = text(record.source);
  if (source && NATIVE_SOURCES.has(source)) font.source = source as FontSource;
  const path = text(record.path);
  if (path !== undefined) font.path = path;
  const format = text(record.format);
  if (format !== undefined) font.format = format;
  if (Array.isArray(record.axes)) font.axes = record.axes as FontAxis[];
  const xHeight = num(field(record, 'xHeightRatio', 'x_height_ratio'));
  if (xHeight !== undefined) font.xHeightRatio = xHeight;
  const capHeight = num(field(record, 'capHeightRatio', 'cap_height_ratio'));
  if (capHeight !== undefined) font.capHeightRatio = capHeight;
  return font;
}

export interface InstallResult {
  installedPath: string;
  alreadyExisted: boolean;
  activated: boolean;
  note?: string;
}

export function mapInstallResult(raw: unknown): InstallResult {
  const r = (raw ?? {}) as NativeRecord;
  const result: InstallResult = {
    installedPath: text(r.installed_path) ?? '',
    alreadyExisted: r.already_existed === true,
    activated: r.activated === undefined ? true : r.activated === true,
  };
  const note = text(r.note);
  if (note !== undefined) result.note = note;
  return result;
}

export async function scanNativeFonts(invoke: Invoke = shellInvoke, route?: ShellRoute): Promise<UiFont[]> {
  return scanRecords(invoke, route, (r) => mapNativeRecord(r as NativeRecord, invoke, route));
}

/**
 * Hands each scanned face to `into` inside the slice that read it, so whatever the caller builds
 * from the scan (the library's staged replacement) is spread over the frames too.
 */
export async function scanNativeFontsInto(
  into: (font: UiFont) => void,
  invoke: Invoke = shellInvoke,
  route?: ShellRoute,
): Promise<void> {
  await scanRecords(invoke, route, (r) => into(mapNativeRecord(r as NativeRecord, invoke, route)));
}

export async function installFont(fontId: string, targetName: string | null, invoke: Invoke = shellInvoke) {
  return mapInstallResult(await invoke('install_font', { fontId, targetName }));
}

export async function installFontBytes(filename: string, bytes: Uint8Array, invoke: Invoke = shellInvoke) {
  return mapInstallResult(await invoke('install_font_bytes', { filename, bytes: Array.from(bytes) }));
}

export function uninstallFont(path: string, invoke: Invoke = shellInvoke): Promise<unknown> {
  return invoke('uninstall_font', { path });
}

/** Starts the font-folder watcher and calls back on every library change; returns the unsubscribe. */
export async function startNativeWatching(onChange: () => void, invoke: Invoke = shellInvoke): Promise<() => void> {
  await invoke('start_watching');
  return shellBridge().listen('typestead:library-changed', () => onChange());
}
