// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createLocalStore } from '../app/storage';
import { CURRENT_KEY, LEGACY_KEY, SESSIONS_KEY, SessionStore, STREAMING_WRITE_MS, UNFINISHED_MESSAGE, blurbOf, displayName, loadSessions } from './sessions';
import type { AgentMessage, Session } from './chatTypes';

const store = createLocalStore(() => localStorage);
const NOW = 1_800_000_000_000;

beforeEach(() => localStorage.clear());
afterEach(() => vi.useRealTimers());

function stored(): Session[] {
  return JSON.parse(localStorage.getItem(SESSIONS_KEY) ?? '[]');
}

describe('loading sessions', () => {
  it('repairs what it can and closes answers that were still arriving', () => {
    localStorage.setItem(
      SESSIONS_KEY,
      JSON.stringify([
        { name: 'no id' },
        {
          id: 's1',
          name: 'x'.repeat(80),
          messages: [
            'not a message',
            { id: 'u-1', role: 'user', text: 'a poster', timestamp: 1 },
            { id: 'a-2', role: 'agent', text: 'Half an ans', streaming: true, timestamp: 2 },
            { id: 'a-3', role: 'agent', text: '', streaming: true, error: 'Slow down.', errorCode: 'rate_limited', timestamp: 3 },
            { id: 'a-4', role: 'agent', text: '', timestamp: 4, compare: { a: { model: 'm/a', text: 'A', streaming: true }, b: { model: 'm/b', text: 'B', streaming: false } } },
          ],
        },
      ]),
    );
    const { sessions, currentId } = loadSessions(store, NOW);
    expect(sessions).toHaveLength(1);
    const [s] = sessions;
    expect(currentId).toBe('s1');
    expect(s.name).toHaveLength(60);
    expect(s.createdAt).toBe(NOW);
    expect(s.messages.map((m) => m.id)).toEqual(['u-1', 'a-2', 'a-3', 'a-4']);
    expect(s.messages[1]).toMatchObject({ text: 'Half an ans', streaming: false, interrupted: true, error: UNFINISHED_MESSAGE, errorCode: 'unfinished', answeredAt: 2 });
    expect(s.messages[2]).toMatchObject({ error: 'Slow down.', errorCode: 'rate_limited', interrupted: true });
    const compare = (s.messages[3] as AgentMessage).compare!;
    expect(compare.a).toMatchObject({ errorCode: 'unfinished', text: 'A' });
    expect(compare.b.errorCode).toBeUndefined();
  });

  it('moves a legacy thread in once, then reads only the sessions key', () => {
    localStorage.setItem(
      LEGACY_KEY,
      JSON.stringify([
        { id: 'u-10', role: 'user', text: 'An old brief about   a jazz poster', timestamp: 10 },
        { id: 'a-11', role: 'agent', text: 'Try Didot', timestamp: 20 },
      ]),
    );
    const first = new SessionStore(store, NOW);
    expect(first.sessions).toHaveLength(1);
    expect(first.sessions[0]).toMatchObject({ autoBlurb: 'An old brief about a jazz poster', createdAt: 10, lastUpdatedAt: 20 });
    expect(stored()).toHaveLength(1);
    first.clear(first.currentId);
    localStorage.setItem(LEGACY_KEY, JSON.stringify([{ id: 'u-99', role: 'user', text: 'again', timestamp: 99 }]));
    const second = new SessionStore(store, NOW);
    expect(second.sessions[0].messages).toEqual([]);
  });

  it('starts with one empty session when nothing is stored', () => {
    const s = new SessionStore(store, NOW);
    expect(s.sessions).toHaveLength(1);
    expect(displayName(s.current)).toBe('untitled brief');
    expect(localStorage.getItem(CURRENT_KEY)).toBe(s.currentId);
  });

  it('cuts a long blurb to 79 characters and an ellipsis', () => {
    expect(blurbOf([{ id: 'u', role: 'user', text: 'x', displayText: 'y'.repeat(100), intent: 'read', timestamp: 0 }])).toBe(`${'y'.repeat(79)}…`);
  });
});

describe('writing sessions', () => {
  it('keeps pictures out of storage', () => {
    const s = new SessionStore(store, NOW);
    s.append(s.currentId, { id: 'u-1', role: 'user', text: '', intent: 'read', imageDataUrl: 'data:image/jpeg;base64,AAAA', timestamp: 1 });
    expect(s.current.messages[0]).toMatchObject({ imageDataUrl: 'data:image/jpeg;base64,AAAA' });
    expect(stored()[0].messages[0]).toMatchObject({ imageOmitted: true });
    expect(localStorage.getItem(SESSIONS_KEY)).not.toContain('base64');
  });

  it('coalesces writes while streaming and writes the end at once', () => {
    vi.useFakeTimers();
    const s = new SessionStore(store, NOW);
    const id = s.currentId;
    s.append(id, { id: 'a-1', role: 'agent', source: 'agent', text: '', streaming: true, timestamp: 1 });
    const writes = vi.spyOn(Storage.prototype, 'setItem');
    for (let i = 0; i < 50; i++) s.patchAgent(id, 'a-1', (m) => ({ ...m, text: m.text + 'x' }));
    expect(writes.mock.calls.filter(([k]) => k === SESSIONS_KEY)).toHaveLength(0);
    vi.advanceTimersByTime(STREAMING_WRITE_MS);
    expect(writes.mock.calls.filter(([k]) => k === SESSIONS_KEY)).toHaveLength(1);
    s.patchAgent(id, 'a-1', (m) => ({ ...m, text: m.text + '!', streaming: false }));
    expect(writes.mock.calls.filter(([k]) => k === SESSIONS_KEY)).toHaveLength(2);
    expect(stored()[0].messages[0].text).toBe(`${'x'.repeat(50)}!`);
  });

  it('streams words to their own row, and into the thread only with the coalesced write', () => {
    vi.useFakeTimers();
    const s = new SessionStore(store, NOW);
    const id = s.currentId;
    const pane = (model: string) => ({ model, text: '', streaming: true });
    s.append(id, { id: 'a-1', role: 'agent', source: 'agent', text: '', streaming: false, timestamp: 1, compare: { a: pane('m/a'), b: pane('m/b') } });
    let threadPaints = 0;
    let rowPaints = 0;
    s.subscribe(() => threadPaints++);
    s.subscribeLive('a-1', 'b', () => rowPaints++);
    for (let i = 0; i < 30; i++) s.streamText(id, 'a-1', 'b', 'w ');
    s.streamText(id, 'a-1', 'a', 'left');
    expect([threadPaints, rowPaints]).toEqual([0, 30]);
    expect(s.liveText('a-1', 'b')).toBe('w '.repeat(30));
    expect((s.current.messages[0] as AgentMessage).compare!.b.text).toBe('');

    vi.advanceTimersByTime(STREAMING_WRITE_MS);
    expect(threadPaints).toBe(1);
    expect((stored()[0].messages[0] as AgentMessage).compare).toMatchObject({ a: { text: 'left' }, b: { text: 'w '.repeat(30) } });

    // The end of one pane takes its words along; the other keeps streaming on its own.
    s.streamText(id, 'a-1', 'b', 'end');
    s.patchAgent(id, 'a-1', (m) => ({ ...m, compare: { ...m.compare!, b: { ...m.compare!.b, streaming: false } } }));
    expect(s.liveText('a-1', 'b')).toBeUndefined();
    expect(s.liveText('a-1', 'a')).toBe('left');
    expect((s.current.messages[0] as AgentMessage).compare!.b.text).toBe(`${'w '.repeat(30)}end`);
  });

  it('drops the words of an answer whose thread was cleared, and takes none for an ended answer', () => {
    const s = new SessionStore(store, NOW);
    const id = s.currentId;
    s.append(id, { id: 'a-1', role: 'agent', source: 'agent', text: 'old', streaming: true, timestamp: 1 });
    s.streamText(id, 'a-1', 'single', ' more');
    expect(s.liveText('a-1', 'single')).toBe('old more');
    s.clear(id);
    expect(s.liveText('a-1', 'single')).toBeUndefined();
    s.streamText(id, 'a-1', 'single', 'late');
    expect(s.liveText('a-1', 'single')).toBeUndefined();
    expect(stored()[0].messages).toEqual([]);
  });

  it('writes what it has when the page goes away, and nothing a broken stream does after', () => {
    vi.useFakeTimers();
    const s = new SessionStore(store, NOW);
    const id = s.currentId;
    s.append(id, { id: 'a-1', role: 'agent', source: 'agent', text: '', streaming: true, timestamp: 1 });
    s.patchAgent(id, 'a-1', (m) => ({ ...m, text: 'Half' }));
    s.leave();
    s.patchAgent(id, 'a-1', (m) => ({ ...m, streaming: false, error: 'The connection closed before the answer finished.', errorCode: 'interrupted' }));
    vi.runAllTimers();
    expect(new SessionStore(store, NOW).current.messages[0]).toMatchObject({ text: 'Half', errorCode: 'unfinished' });
  });

  it('writes an answer into its own session while another is current', () => {
    const s = new SessionStore(store, NOW);
    const first = s.currentId;
    s.append(first, { id: 'a-1', role: 'agent', source: 'agent', text: '', streaming: true, timestamp: 1 });
    s.create();
    s.patchAgent(first, 'a-1', (m) => ({ ...m, text: 'done', streaming: false }));
    expect(s.current.messages).toEqual([]);
    expect(s.sessions.find((x) => x.id === first)!.messages[0].text).toBe('done');
  });

  it('deleting the current session selects the next, or a new one', () => {
    const s = new SessionStore(store, NOW);
    const a = s.currentId;
    const b = s.create().id;
    s.remove(b);
    expect(s.currentId).toBe(a);
    s.remove(a);
    expect(s.sessions).toHaveLength(1);
    expect(s.currentId).not.toBe(a);
  });

  it('reports a write that storage refused', () => {
    const s = new SessionStore(store, NOW);
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    s.rename(s.currentId, 'poster');
    expect(s.saveFailed).toBe(true);
  });
});
