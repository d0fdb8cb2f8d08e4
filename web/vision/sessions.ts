// Chat sessions in local storage: read with repair, written with pictures left out, and written
// sparingly while an answer streams in (a few times a second, always at its end and when the page
// is hidden), never once per token.
import { isRecord, localStore, type LocalStore, type WriteResult } from '../app/storage';
import type { AgentMessage, Answer, ChatMessage, Pane, Session } from './chatTypes';
import { answerOf, patchAnswer, type PaneKey } from './panes';

export const SESSIONS_KEY = 'typestead.vision-chat.sessions.v1';
export const CURRENT_KEY = 'typestead.vision-chat.current';
export const LEGACY_KEY = 'typestead.vision-chat.v2';
export const UNFINISHED_MESSAGE = 'This answer was interrupted before it finished.';
export const MAX_NAME = 60;

const isSessionLike = (v: unknown): v is Record<string, unknown> => isRecord(v) && typeof v.id === 'string' && v.id !== '';
const isSession = (v: unknown): v is Session => isSessionLike(v) && Array.isArray(v.messages);

export function blurbOf(messages: readonly ChatMessage[]): string {
  const first = messages.find((m) => m.role === 'user');
  if (!first || first.role !== 'user') return '';
  const text = (first.displayText || first.text || '').replace(/\s+/g, ' ').trim();
  return text.length > 80 ? `${text.slice(0, 79)}…` : text;
}

export function displayName(session: Session): string {
  return session.name.trim() || session.autoBlurb || 'untitled brief';
}

/** An answer that was still arriving when the page went away will never finish. */
function closeAnswer<T extends Answer>(answer: T, timestamp: number): T {
  if (!answer.streaming) return answer;
  const closed: T = { ...answer, streaming: false, interrupted: true, answeredAt: timestamp };
  if (!answer.error) {
    closed.error = UNFINISHED_MESSAGE;
    closed.errorCode = 'unfinished';
  }
  return closed;
}

function repairMessage(raw: unknown, now: number): ChatMessage | null {
  if (!isRecord(raw) || (raw.role !== 'user' && raw.role !== 'agent')) return null;
  const timestamp = typeof raw.timestamp === 'number' && Number.isFinite(raw.timestamp) ? raw.timestamp : now;
  const message = { ...raw, id: typeof raw.id === 'string' ? raw.id : `${raw.role === 'user' ? 'u' : 'a'}-${timestamp}`, timestamp, text: typeof raw.text === 'string' ? raw.text : '' } as ChatMessage;
  if (message.role === 'user') return message;
  let agent = closeAnswer(message as AgentMessage, timestamp);
  if (agent.compare && isRecord(agent.compare.a) && isRecord(agent.compare.b)) {
    agent = { ...agent, compare: { a: closeAnswer(agent.compare.a as Pane, timestamp), b: closeAnswer(agent.compare.b as Pane, timestamp) } };
  } else if (agent.compare) {
    const { compare: _dropped, ...rest } = agent;
    agent = rest as AgentMessage;
  }
  return agent;
}

export function repairSession(raw: Record<string, unknown>, now: number): Session {
  const messages = (Array.isArray(raw.messages) ? raw.messages : []).map((m) => repairMessage(m, now)).filter((m): m is ChatMessage => m !== null);
  const time = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : now);
  return {
    id: String(raw.id),
    name: typeof raw.name === 'string' ? raw.name.slice(0, MAX_NAME) : '',
    autoBlurb: typeof raw.autoBlurb === 'string' ? raw.autoBlurb : '',
    createdAt: time(raw.createdAt),
    lastUpdatedAt: time(raw.lastUpdatedAt),
    messages,
  };
}

export function newSession(now = Date.now()): Session {
  return { id: crypto.randomUUID(), name: '', autoBlurb: '', createdAt: now, lastUpdatedAt: now, messages: [] };
}

/** Pictures stay out of storage; the message remembers that it had one. */
export function forStorage(session: Session): Session {
  return {
    ...session,
    messages: session.messages.map((m) => {
      if (m.role !== 'user' || !m.imageDataUrl) return m;
      const { imageDataUrl: _picture, ...rest } = m;
      return { ...rest, imageOmitted: true };
    }),
  };
}

export interface LoadedSessions {
  sessions: Session[];
  currentId: string;
  /** The sessions key needs writing (a legacy thread was moved in, or a first session was made). */
  migrated: boolean;
}

export function loadSessions(store: LocalStore = localStore, now = Date.now()): LoadedSessions {
  const raw = store.readText(SESSIONS_KEY);
  let sessions: Session[];
  let migrated = false;
  if (raw !== null) {
    sessions = store.readList(SESSIONS_KEY, isSessionLike).map((s) => repairSession(s, now));
  } else {
    sessions = [];
    const legacy = store.readList(LEGACY_KEY, isRecord);
    const messages = legacy.map((m) => repairMessage(m, now)).filter((m): m is ChatMessage => m !== null);
    if (messages.length) {
      sessions.push({
        ...newSession(now),
        autoBlurb: blurbOf(messages),
        createdAt: messages[0].timestamp,
        lastUpdatedAt: messages[messages.length - 1].timestamp,
        messages,
      });
      migrated = true;
    }
  }
  if (!sessions.length) {
    sessions.push(newSession(now));
    migrated = true;
  }
  const stored = store.readText(CURRENT_KEY);
  const currentId = sessions.some((s) => s.id === stored) ? (stored as string) : sessions[0].id;
  return { sessions, currentId, migrated };
}

export function saveSessions(sessions: readonly Session[], currentId: string, store: LocalStore = localStore): WriteResult {
  const result = store.writeList(SESSIONS_KEY, sessions.map(forStorage), isSession);
  if (currentId) store.writeText(CURRENT_KEY, currentId);
  else store.remove(CURRENT_KEY);
  return result;
}

/** How often the sessions are written while an answer streams in. */
export const STREAMING_WRITE_MS = 400;

export type Listener = () => void;

/** Text of an answer still arriving, ahead of its message in the sessions. */
interface LiveAnswer {
  sessionId: string;
  messageId: string;
  pane: PaneKey;
  text: string;
}

const liveKey = (messageId: string, pane: PaneKey) => `${messageId}\n${pane}`;

/**
 * The sessions as one store the chat reads through React. Changes apply in memory at once and
 * reach local storage at once, or coalesced while any answer is still streaming.
 *
 * Streamed words go first to their answer's own row (`streamText`, `subscribeLive`), each frame,
 * and into the sessions with the coalesced write: a long thread around a streaming answer is not
 * drawn again for every batch of words.
 */
export class SessionStore {
  sessions: Session[];
  currentId: string;
  saveFailed = false;
  private listeners = new Set<Listener>();
  private timer: ReturnType<typeof setTimeout> | null = null;
  private dirty = false;
  private leaving = false;
  private live = new Map<string, LiveAnswer>();
  private liveListeners = new Map<string, Set<Listener>>();

  constructor(private store: LocalStore = localStore, now = Date.now()) {
    const loaded = loadSessions(store, now);
    this.sessions = loaded.sessions;
    this.currentId = loaded.currentId;
    if (loaded.migrated) this.flush(true);
  }

  subscribe = (listener: Listener) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  snapshot = () => this.sessions;

  get current(): Session {
    return this.sessions.find((s) => s.id === this.currentId) ?? this.sessions[0];
  }

  private streaming(): boolean {
    return this.sessions.some((s) => s.messages.some((m) => m.role === 'agent' && (m.streaming || m.compare?.a.streaming || m.compare?.b.streaming)));
  }

  private changed() {
    this.dirty = true;
    this.listeners.forEach((l) => l());
    if (!this.streaming()) this.flush();
    else if (!this.timer) this.timer = setTimeout(() => this.flush(), STREAMING_WRITE_MS);
  }

  /**
   * The page is going away: what is in memory is written now, and nothing after it. A stream the
   * unload breaks would otherwise store itself as a closed connection instead of an answer that
   * never finished.
   */
  leave() {
    this.flush();
    this.leaving = true;
  }

  /** The page came back from the back-forward cache. */
  stay() {
    this.leaving = false;
  }

  /** Writes now when anything changed since the last write (or always when forced). */
  flush(force = false) {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    if (this.leaving || (!this.dirty && !force)) return;
    if (this.live.size) {
      this.sessions = this.sessions.map((s) => this.foldLive(s));
      this.dropSettled();
      this.listeners.forEach((l) => l());
    }
    this.dirty = false;
    const result = saveSessions(this.sessions, this.currentId, this.store);
    const failed = !result.ok;
    if (failed !== this.saveFailed) {
      this.saveFailed = failed;
      this.sessions = [...this.sessions];
      this.listeners.forEach((l) => l());
    }
  }

  private replace(id: string, change: (s: Session) => Session) {
    this.sessions = this.sessions.map((s) => (s.id === id ? change(s) : s));
  }

  select(id: string) {
    if (!this.sessions.some((s) => s.id === id)) return;
    this.currentId = id;
    this.sessions = [...this.sessions];
    this.changed();
  }

  create(now = Date.now()): Session {
    const session = newSession(now);
    this.sessions = [session, ...this.sessions];
    this.currentId = session.id;
    this.changed();
    return session;
  }

  rename(id: string, name: string) {
    this.replace(id, (s) => ({ ...s, name: name.slice(0, MAX_NAME) }));
    this.changed();
  }

  /** Removes a session; the current one is then the first remaining, or a new empty one. */
  remove(id: string) {
    this.sessions = this.sessions.filter((s) => s.id !== id);
    if (!this.sessions.length) this.sessions = [newSession()];
    if (!this.sessions.some((s) => s.id === this.currentId)) this.currentId = this.sessions[0].id;
    this.changed();
  }

  clear(id: string) {
    this.replace(id, (s) => ({ ...s, messages: [], autoBlurb: '', lastUpdatedAt: Date.now() }));
    this.changed();
  }

  append(id: string, ...messages: ChatMessage[]) {
    this.replace(id, (s) => {
      const all = [...s.messages, ...messages];
      return { ...s, messages: all, autoBlurb: s.autoBlurb || blurbOf(all), lastUpdatedAt: Date.now() };
    });
    this.changed();
  }

  /** Changes one agent message by id, wherever its session is now. */
  patchAgent(sessionId: string, messageId: string, change: (m: AgentMessage) => AgentMessage) {
    let found = false;
    this.replace(sessionId, (s) => {
      const folded = this.foldLive(s, messageId);
      return {
        ...folded,
        lastUpdatedAt: Date.now(),
        messages: folded.messages.map((m) => {
          if (m.id !== messageId || m.role !== 'agent') return m;
          found = true;
          return change(m);
        }),
      };
    });
    this.dropSettled();
    if (found) this.changed();
  }

  /**
   * Adds streamed words to an answer that is still arriving: its row shows them at once, the
   * sessions take them with the next write.
   */
  streamText(sessionId: string, messageId: string, pane: PaneKey, piece: string) {
    const key = liveKey(messageId, pane);
    let entry = this.live.get(key);
    if (!entry) {
      const answer = this.answerIn(sessionId, messageId, pane);
      if (!answer?.streaming) return;
      entry = { sessionId, messageId, pane, text: answer.text };
      this.live.set(key, entry);
    }
    entry.text += piece;
    this.liveListeners.get(key)?.forEach((l) => l());
    this.dirty = true;
    this.timer ??= setTimeout(() => this.flush(), STREAMING_WRITE_MS);
  }

  /** The words of an answer still arriving, ahead of its message; undefined when there are none. */
  liveText(messageId: string, pane: PaneKey): string | undefined {
    return this.live.get(liveKey(messageId, pane))?.text;
  }

  /** Tells `listener` of each batch of words streamed into one answer. */
  subscribeLive(messageId: string, pane: PaneKey, listener: Listener): () => void {
    const key = liveKey(messageId, pane);
    const listeners = this.liveListeners.get(key) ?? new Set<Listener>();
    this.liveListeners.set(key, listeners);
    listeners.add(listener);
    return () => {
      listeners.delete(listener);
      if (!listeners.size) this.liveListeners.delete(key);
    };
  }

  private answerIn(sessionId: string, messageId: string, pane: PaneKey): Answer | undefined {
    const message = this.sessions.find((s) => s.id === sessionId)?.messages.find((m) => m.id === messageId);
    return message?.role === 'agent' ? answerOf(message, pane) : undefined;
  }

  /** The session with the streamed words of one message (or of all, without an id) written in. */
  private foldLive(session: Session, messageId?: string): Session {
    const entries = [...this.live.values()].filter((e) => e.sessionId === session.id && (messageId === undefined || e.messageId === messageId));
    if (!entries.length) return session;
    return {
      ...session,
      messages: session.messages.map((m) => {
        if (m.role !== 'agent') return m;
        return entries.filter((e) => e.messageId === m.id).reduce((msg, e) => patchAnswer(msg, e.pane, (a) => ({ ...a, text: e.text })), m);
      }),
    };
  }

  /** Forgets streamed words whose answer has ended or is gone: its message holds them now. */
  private dropSettled() {
    for (const [key, e] of this.live) {
      if (!this.answerIn(e.sessionId, e.messageId, e.pane)?.streaming) {
        this.live.delete(key);
        this.liveListeners.get(key)?.forEach((l) => l());
      }
    }
  }
}
