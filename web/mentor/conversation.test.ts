// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { readEventStream, type StreamEvent } from '../ai/eventStream';
import { applyEvent, BROKEN, NO_WORDS, requestFailure } from './mentorStream';
import { cutHistory, historyOf, loadTurns, saveTurns, turnsKey, turnsToStore, type HistoryEntry, type ReplyTurn, type Turn } from './turns';
import { loadCurrentStep, loadDone, stepJump, doneKeyV1, doneKeyV2 } from './steps';
import { startingClass, classLabel, CLASS_KEY } from './classes';
import { pickAssignment, assignmentFrom } from './assignments';
import { namingPattern } from './handin/rules';

beforeEach(() => localStorage.clear());

function bodyOf(chunks: string[]): ReadableStream<Uint8Array> {
  const enc = new TextEncoder();
  return new ReadableStream({
    start(c) {
      for (const ch of chunks) c.enqueue(enc.encode(ch));
      c.close();
    },
  });
}

async function framesOf(chunks: string[]): Promise<StreamEvent[]> {
  const events: StreamEvent[] = [];
  await readEventStream(bodyOf(chunks), (e) => void events.push(e));
  return events;
}

describe('readEventStream', () => {
  it.each([
    ['a frame split across chunks', ['event: tok', 'en\ndata: {"a"', ':1}\n', '\n'], [{ event: 'token', data: '{"a":1}' }]],
    ['CRLF line ends', ['event: ping\r\ndata: {}\r\n\r\n'], [{ event: 'ping', data: '{}' }]],
    ['multi-line data joined by newlines', ['event: x\ndata: a\ndata: b\n\n'], [{ event: 'x', data: 'a\nb' }]],
    ['empty data', ['event: complete\ndata:\n\n'], [{ event: 'complete', data: '' }]],
    ['a last frame without its blank line is dropped', ['event: a\ndata: 1\n\nevent: b\ndata: 2\n'], [{ event: 'a', data: '1' }]],
    ['comments skipped', [': keep-alive\n\nevent: a\ndata: 1\n\n'], [{ event: 'a', data: '1' }]],
  ])('%s', async (_n, chunks, events) => {
    expect(await framesOf(chunks)).toEqual(events);
  });
});

const streaming = (): ReplyTurn => ({
  id: 'reply-1', role: 'reply', at: '', model: 'm', complete: false,
  guide: { text: '', status: 'streaming' }, mentor: { text: '', status: 'streaming' },
});

function fold(events: [string, unknown][]): { reply: ReplyTurn; stopAt: number } {
  let reply = streaming();
  for (let i = 0; i < events.length; i++) {
    const [event, data] = events[i];
    const out = applyEvent(reply, { event, data: typeof data === 'string' ? data : JSON.stringify(data) });
    reply = out.reply;
    if (out.stop) return { reply, stopAt: i };
  }
  return { reply, stopAt: -1 };
}

describe('applyEvent', () => {
  it('tokens go to their voice; ping and unknown events change nothing; complete ends', () => {
    const { reply, stopAt } = fold([
      ['token', { voice: 'guide', text: 'Open ' }],
      ['ping', {}],
      ['token', { voice: 'mentor', text: 'Because' }],
      ['token', { voice: 'guide', text: 'Layout' }],
      ['voice_done', { voice: 'guide', model: 'm', menuChecks: [{ cited: 'Layout > Grids', found: false, suggestion: 'Layout > Margins and Columns', lookup: 'x' }], keys: 'windows' }],
      ['voice_done', { voice: 'mentor' }],
      ['complete', { usage: {} }],
    ]);
    expect(stopAt).toBe(6);
    expect(reply.guide).toMatchObject({ text: 'Open Layout', status: 'done', keys: 'windows', menuChecks: [{ cited: 'Layout > Grids', found: false }] });
    expect(reply.mentor).toMatchObject({ text: 'Because', status: 'done' });
    expect(reply.complete).toBe(true);
  });

  it('voice_done for the guide, then complete: the mentor is interrupted and the guide text kept', () => {
    const { reply } = fold([['token', { voice: 'guide', text: 'Do this' }], ['voice_done', { voice: 'guide' }], ['complete', {}]]);
    expect(reply.guide).toMatchObject({ status: 'done', text: 'Do this' });
    expect(reply.mentor).toMatchObject({ status: 'failed', error: { code: 'interrupted' } });
  });

  it.each([
    ['a voice error fails that voice only and reading goes on', { voice: 'mentor', code: 'rate_limited', message: 'Slow down.' }, -1, 'streaming', { code: 'rate_limited', message: 'Slow down.' }],
    ['a voiceless error fails both and stops', { status: 402 }, 0, 'failed', { code: 'no_credits', message: NO_WORDS }],
  ])('%s', (_n, data, stopAt, guideStatus, error) => {
    const out = fold([['error', data]]);
    expect(out.stopAt).toBe(stopAt);
    expect(out.reply.mentor).toMatchObject({ status: 'failed', error });
    expect(out.reply.guide.status).toBe(guideStatus);
  });

  it('broken JSON fails what is streaming as broken and stops', () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { reply, stopAt } = fold([['token', { voice: 'guide', text: 'a' }], ['token', '{not json']]);
    expect(stopAt).toBe(1);
    expect(reply.guide).toMatchObject({ text: 'a', status: 'failed', error: BROKEN });
  });

  it.each([
    [404, { error: 'not_found', message: 'no endpoint' }, 'no_mentor_route', 'This copy of Typestead has no mentor yet. Update Typestead, then open it again.'],
    [404, { error: 'unknown_assignment', message: 'Not known.' }, 'unknown_assignment', 'Not known.'],
    [500, null, 'upstream', 'Typestead ran into a problem (error 500). Try again.'],
    [400, { error: 'key_missing', message: 'Paste your key.' }, 'key_missing', 'Paste your key.'],
  ])('a %i answer becomes %o', (status, body, code, message) => {
    expect(requestFailure(status, body)).toEqual({ code, message });
  });
});

const s = (text: string): HistoryEntry => ({ role: 'student', text });
const g = (text: string): HistoryEntry => ({ role: 'guide', text });

describe('cutHistory', () => {
  it('keeps 16 or fewer untouched', () => {
    const h = Array.from({ length: 16 }, (_, i) => s(`q${i}`));
    expect(cutHistory(h)).toEqual(h);
  });

  it('30 entries: 16, the first student message kept, the question last', () => {
    const h = Array.from({ length: 30 }, (_, i) => (i % 2 ? g(`a${i}`) : s(`q${i}`)));
    const cut = cutHistory(h);
    expect(cut).toHaveLength(16);
    expect(cut[0]).toEqual(s('q0'));
    expect(cut.at(-1)).toEqual(h.at(-1));
    expect(cut.slice(1)).toEqual(h.slice(-15));
  });

  it('keeps up to three earlier messages that say what was already done', () => {
    const h = [s('first'), g('x'), s('I set the margins to 0.5'), g('x'), s('I already chose Garamond'), g('x'), s('I picked 11 pt'), g('x'), s('I did the grid'), ...Array.from({ length: 20 }, (_, i) => g(`y${i}`)), s('question')];
    const cut = cutHistory(h);
    expect(cut).toHaveLength(16);
    expect(cut.slice(0, 4).map((e) => e.text)).toEqual(['first', 'I set the margins to 0.5', 'I already chose Garamond', 'I picked 11 pt']);
    expect(cut.at(-1)).toEqual(s('question'));
  });

  it('history from turns takes only done voices with text', () => {
    const turns: Turn[] = [
      { id: 'a', role: 'student', text: 'q', at: '', step: 0 },
      { ...streaming(), guide: { text: 'g', status: 'done' }, mentor: { text: 'partial', status: 'failed' } },
    ];
    expect(historyOf(turns)).toEqual([s('q'), g('g')]);
  });
});

describe('stored turns', () => {
  const marked = (n: number): ReplyTurn => ({ ...streaming(), id: `r${n}`, guide: { text: '', status: 'done' }, mentor: { text: '', status: 'done' }, marked: { image: 'data:image/jpeg;base64,AA', marks: [], status: 'done' } });

  it('a reply saved while streaming loads as unfinished; a marking picture as done with a note', () => {
    const reply = { ...streaming(), guide: { text: 'half', status: 'streaming' as const }, marked: { marks: [], status: 'marking' as const } };
    localStorage.setItem(turnsKey('a'), JSON.stringify([{ id: 'q', role: 'student', text: 'Q?', at: '', step: 1 }, reply, { junk: true }]));
    const [q, r] = loadTurns('a') as [Turn, ReplyTurn];
    expect(q).toMatchObject({ role: 'student', text: 'Q?' });
    expect(r.guide).toEqual({ text: 'half', status: 'failed', error: { code: 'unfinished', message: 'Typestead closed or reloaded while this answer was still arriving.' } });
    expect(r.marked).toMatchObject({ status: 'done', note: 'Typestead closed before the picture was marked.' });
  });

  it('only the three newest marked replies keep their screenshots; at most 40 turns', () => {
    const stored = turnsToStore(Array.from({ length: 45 }, (_, i) => marked(i))) as ReplyTurn[];
    expect(stored).toHaveLength(40);
    expect(stored.filter((t) => t.marked?.image).map((t) => t.id)).toEqual(['r42', 'r43', 'r44']);
  });

  it('a refused write is retried without pictures, then reported', () => {
    const real = Storage.prototype.setItem;
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, k: string, v: string) {
      if (v.includes('data:image')) throw new DOMException('full', 'QuotaExceededError');
      real.call(this, k, v);
    });
    expect(saveTurns('a', [marked(1)])).toBe('saved-without-pictures');
    spy.mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(saveTurns('a', [marked(1)])).toBe('failed');
    spy.mockRestore();
  });

  it('unreadable stored JSON reads as empty and stays where it is', () => {
    localStorage.setItem(turnsKey('a'), '{broken');
    expect(loadTurns('a')).toEqual([]);
    expect(localStorage.getItem(turnsKey('a'))).toBe('{broken');
  });
});

describe('steps', () => {
  const lesson = (titles: string[], extra = {}) => ({ steps: titles.map((title) => ({ title, why: '', everyday: '', how: [], check: '' })), formerSteps: [], renamedSteps: {}, ...extra });

  it.each([
    ['**Step 3 of 7** Set the margins', 7, 2],
    ['Step 3 of 7: go', 7, 2],
    ['Step 3 of 6', 7, null],
    ['Step 0 of 7', 7, null],
    ['Step 8 of 7', 7, null],
    ['First, Step 3 of 7', 7, null],
  ])('%j on %i steps → %o', (text, count, index) => {
    expect(stepJump(text, count)).toBe(index);
  });

  it('v1 indices migrate through formerSteps and renames, then the v1 key is gone', () => {
    const l = lesson(['Set up', 'Grid', 'Type'], { formerSteps: [{ title: 'Open', now: ['Set up'] }, { title: 'Columns', now: ['Grid'] }], renamedSteps: {} });
    localStorage.setItem(doneKeyV1('x'), JSON.stringify([0, 1, 9]));
    expect(loadDone('x', l)).toEqual(['Set up', 'Grid']);
    expect(localStorage.getItem(doneKeyV1('x'))).toBeNull();
    expect(JSON.parse(localStorage.getItem(doneKeyV2('x'))!)).toEqual(['Set up', 'Grid']);
    expect(loadCurrentStep('x', l, ['Set up', 'Grid'])).toBe(2);
  });

  it('the current step follows a renamed title', () => {
    const l = lesson(['A', 'B2'], { renamedSteps: { B: ['B2'] } });
    localStorage.setItem('typestead.student.mentor.step.v2.x', JSON.stringify('B'));
    expect(loadCurrentStep('x', l, [])).toBe(1);
  });
});

describe('class and selection', () => {
  it.each([
    ['nothing stored: ask', {}, null, null],
    ['earlier mentor work: TY 110, stored', { 'typestead.student.mentor.v1.a': '[]' }, 'ty110', '"ty110"'],
    ['an unknown id reads as TY 110', { [CLASS_KEY]: '"zz900"' }, 'ty110', '"zz900"'],
    ['DT 120 stays', { [CLASS_KEY]: '"dt120"' }, 'dt120', '"dt120"'],
  ])('%s', (_n, stored, expected, after) => {
    for (const [k, v] of Object.entries(stored)) localStorage.setItem(k, v);
    expect(startingClass()).toBe(expected);
    expect(localStorage.getItem(CLASS_KEY)).toBe(after);
  });

  it('label of an unknown id', () => expect(classLabel('nope')).toBe('TY 110 Typography 1'));

  it.each([
    ['keeps the current when listed', 'b', 'b'],
    ['else the first ready', 'gone', 'b'],
  ])('%s', (_n, current, picked) => {
    const list = [{ id: 'a', ready: false }, { id: 'b', ready: true }].map((e) => ({ title: e.id, module: '', due: '', missing: '', open: false, course: '', ...e }));
    expect(pickAssignment(list, current)).toBe(picked);
  });

  it('detail fields: numbers become text, empty list entries dropped, no id is nothing', () => {
    expect(assignmentFrom({ title: 'x' })).toBeNull();
    expect(assignmentFrom({ id: 'a', due: 3, pitfalls: ['one', '', 2], steps: [{ title: 'S', how: ['x', ''] }, { why: 'no title' }] })).toMatchObject({
      title: 'a', due: '3', pitfalls: ['one', '2'], steps: [{ title: 'S', how: ['x'] }], reflection: { kind: 'none', words: 0 },
    });
  });

  it.each([
    ['/^[A-Z]\\w+_Anatomy\\.pdf$/gy', 'Smith_Anatomy.pdf', true],
    ['^(?<lastname>\\p{L}+)_Anatomy\\.pdf$', 'García_Anatomy.pdf', true],
    ['/(unclosed/', '', null],
  ])('naming pattern %s', (source, name, matches) => {
    const re = namingPattern(source);
    if (matches === null) expect(re).toBeNull();
    else expect(re!.test(name) && re!.test(name)).toBe(matches);
  });
});
