// The engine's four InDesign calls, read into the codes and words of the "Your InDesign" panel.
import { callEngine, messageOf } from './engineCall';
import { isObject, text } from './store';

export type InDesignCode = 'not_running' | 'no_document' | 'denied' | 'unresponsive' | 'not_installed' | 'not_in_this_copy' | 'unreachable' | 'failed';
const ENGINE_CODES = ['not_running', 'no_document', 'denied', 'unresponsive'];

export type Reading =
  | { ok: true; state: Record<string, unknown>; summary: string; at: Date }
  | { ok: false; code: InDesignCode; message: string; app: string; at: Date };

export interface InDesignStatus {
  installed: boolean;
  app: string | null;
  running: boolean;
  scripting: string;
}

export async function readStatus(): Promise<InDesignStatus | null> {
  const answer = await callEngine('/api/indesign/status', { timeoutMs: 8000 });
  if (answer.kind !== 'answer' || !answer.ok || !isObject(answer.body) || typeof answer.body.installed !== 'boolean') return null;
  const b = answer.body;
  return { installed: b.installed as boolean, app: typeof b.app === 'string' ? b.app : null, running: b.running === true, scripting: text(b.scripting) || 'unknown' };
}

export async function readInDesign(): Promise<Reading> {
  const at = new Date();
  const answer = await callEngine('/api/indesign/inspect', { timeoutMs: 30_000 });
  if (answer.kind !== 'answer') return { ok: false, code: 'unreachable', message: '', app: '', at };
  const body = isObject(answer.body) ? answer.body : {};
  if (answer.status === 404 || answer.status === 403) {
    return { ok: false, code: 'not_in_this_copy', message: messageOf(body) || 'This copy of Typestead cannot read InDesign yet.', app: '', at };
  }
  if (body.ok === true && isObject(body.state)) return { ok: true, state: body.state, summary: text(body.summary), at };
  let code: InDesignCode = ENGINE_CODES.includes(body.code as string) ? (body.code as InDesignCode) : 'failed';
  let message = messageOf(body);
  if (code === 'failed' && !message && !answer.ok) message = `error ${answer.status}`;
  let app = text(body.app);
  if (code === 'not_running') {
    const status = await readStatus();
    if (status && !status.installed) code = 'not_installed';
    else if (status?.app) app = status.app;
  }
  return { ok: false, code, message, app, at };
}

export type PanelAction = 'launch' | 'retry' | 'authorize' | 'settings';

export interface Problem {
  title: string;
  detail: string;
  actions: PanelAction[];
}

const trimDots = (s: string) => s.replace(/[.\s]+$/, '');

export function problemOf(code: InDesignCode, message: string, app: string): Problem {
  switch (code) {
    case 'not_installed':
      return { title: 'InDesign is not on this Mac', detail: 'Typestead Student reads Adobe InDesign. Install it from the Creative Cloud app, open your assignment file, then press Read again.', actions: ['retry'] };
    case 'not_running':
      return { title: `${app || 'InDesign'} is not open`, detail: 'Open it, then open your assignment file and press Read again.', actions: ['launch', 'retry'] };
    case 'no_document':
      return { title: 'No document is open', detail: 'InDesign is open, but no document is. Open your assignment file (File > Open), then press Read again.', actions: ['retry'] };
    case 'denied':
      return {
        title: 'Typestead needs your permission',
        detail: 'macOS asks once whether Typestead Student may read InDesign. Press "ask for permission" and click OK. If you said no before, open System Settings > Privacy & Security > Automation, find Typestead Student, and turn on Adobe InDesign. Then press Read again.',
        actions: ['authorize', 'settings', 'retry'],
      };
    case 'unresponsive':
      return { title: 'InDesign did not answer', detail: message || 'It may be busy, or a dialog box is open in it. Close any open dialog in InDesign, then press Read again.', actions: ['retry'] };
    case 'not_in_this_copy':
      return { title: 'This copy of Typestead cannot read InDesign', detail: message || 'Update Typestead, then open it again.', actions: [] };
    case 'unreachable':
      return { title: 'Typestead is not answering', detail: 'Quit Typestead and open it again.', actions: ['retry'] };
    default:
      return {
        title: 'Typestead could not read InDesign this time',
        detail: trimDots(message) ? `${trimDots(message)}. Press Read again.` : 'Press Read again. If it keeps happening, quit InDesign and open it again.',
        actions: ['retry'],
      };
  }
}

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? String(Math.round(v * 100) / 100) : '?');
const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? '' : 's'}`;

/** The lines shown for a reading without a summary. */
export function stateLines(state: Record<string, unknown>): string[] {
  const doc = isObject(state.document) ? state.document : null;
  const lines: string[] = [];
  if (doc) {
    lines.push(`Your document: ${text(doc.name) || 'untitled'}`);
    const parts: string[] = [];
    if (typeof doc.pages === 'number') parts.push(plural(doc.pages, 'page'));
    if (doc.pageWidth !== undefined || doc.pageHeight !== undefined) parts.push(`${num(doc.pageWidth)} x ${num(doc.pageHeight)} in`);
    if (text(doc.orientation)) parts.push(text(doc.orientation).toLowerCase());
    if (parts.length) lines.push(parts.join(', '));
    if (isObject(doc.margins)) {
      const m = doc.margins;
      lines.push(`Margins: top ${num(m.top)}, bottom ${num(m.bottom)}, left ${num(m.left)}, right ${num(m.right)} in`);
    }
    if (doc.facingPages === true) lines.push('Facing pages is on');
    if (typeof doc.frameCount === 'number') lines.push(plural(doc.frameCount, 'text frame'));
    if (Array.isArray(doc.paragraphStyles)) {
      const own = doc.paragraphStyles.filter(isObject).map((s) => text(s.name)).filter((n) => n && !/^\[.*\]$/.test(n));
      lines.push(own.length ? `Your paragraph styles: ${own.join(', ')}` : 'No paragraph styles of your own yet');
    }
    if (Array.isArray(doc.selection) && doc.selection.length) {
      const sel = doc.selection.map(text).filter(Boolean);
      lines.push(`Selected: ${sel.slice(0, 3).join(', ')}${sel.length > 3 ? ', and more' : ''}`);
    }
  }
  if (Array.isArray(state.openDocs) && state.openDocs.length > 1) lines.push(`${state.openDocs.length} documents are open. Typestead read the one in front.`);
  return lines;
}

export type Outcome = { ok: boolean; words: string };

export async function launchInDesign(): Promise<Outcome> {
  const answer = await callEngine('/api/indesign/launch', { method: 'POST', body: {}, timeoutMs: 20_000 });
  const body = answer.kind === 'answer' && isObject(answer.body) ? answer.body : {};
  if (answer.kind === 'answer' && answer.ok && body.ok !== false) {
    return { ok: true, words: 'InDesign is opening. It can take a minute. When it is ready, open your assignment file and press Read again.' };
  }
  const reason = trimDots(messageOf(body) || text(body.reason));
  return { ok: false, words: reason ? `InDesign did not open: ${reason}. Open it from your Applications folder.` : 'InDesign did not open. Open it from your Applications folder.' };
}

export const ASKING_WORDS = 'If macOS asks whether Typestead Student may control Adobe InDesign, click OK. The question can open behind this window.';

export async function authorizeInDesign(): Promise<Outcome> {
  const answer = await callEngine('/api/indesign/authorize', { method: 'POST', body: {}, timeoutMs: 90_000 });
  const body = answer.kind === 'answer' && isObject(answer.body) ? answer.body : {};
  const scripting = answer.kind === 'answer' ? text(body.scripting) || 'failed' : 'failed';
  if (scripting === 'ok') return { ok: true, words: 'Thank you. Typestead can read InDesign now.' };
  if (scripting === 'denied') return { ok: false, words: 'macOS still says no. Open the Automation settings, find Typestead Student, turn on Adobe InDesign, then press Read again.' };
  const reason = trimDots(answer.kind === 'answer' ? text(body.reason) || messageOf(body) : 'Typestead is not answering');
  return { ok: false, words: reason ? `The permission is not confirmed yet: ${reason}. Press Read again.` : 'The permission is not confirmed yet. Press Read again.' };
}
