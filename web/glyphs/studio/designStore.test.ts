import { describe, expect, it } from 'vitest';
import { createLocalStore } from '../../app/storage';
import { addBuild, dropOne, historyRow, isInstalled, letGoNote, NO_ROOM_NOTE, readBuilds, withBuild, writeMakingRoom, type Build } from './buildHistory';
import { designKey, isEmptySnapshot, loadDesign, restoreSnapshot, saveKind, snapshotOf, strokesToStore } from './designStore';
import { QuotaStorage } from './memoryStorage.testing';

function storeWith(items: Record<string, string> = {}, quota = Infinity) {
  const storage = new QuotaStorage(quota);
  for (const [k, v] of Object.entries(items)) storage.setItem(k, v);
  return { storage, store: createLocalStore(() => storage, new EventTarget()) };
}

const key = (kind: Parameters<typeof designKey>[0]) => designKey(kind, 'Font-Regular');

describe('loading a design', () => {
  it('strokes saved in canvas pixels are converted to work-area units', () => {
    const { store } = storeWith({ [key('strokes')]: JSON.stringify({ a: [{ points: [{ x: 300, y: 72 }], size: 8 }] }) });
    const { design } = loadDesign('Font-Regular', store);
    expect(design.strokes.a[0].points[0].x).toBeCloseTo((300 - 72) / 576);
    expect(design.strokes.a[0].points[0].y).toBeCloseTo(0);
    expect(design.strokes.a[0].size).toBeCloseTo(8 / 576);
  });

  it('unreadable strokes are copied to .bak and start empty; the key is left as it was', () => {
    const { storage, store } = storeWith({ [key('strokes')]: '{"a": [' });
    const loaded = loadDesign('Font-Regular', store);
    expect(loaded.strokesUnreadable).toBe(true);
    expect(loaded.design.strokes).toEqual({});
    expect(storage.getItem(`${key('strokes')}.bak`)).toBe('{"a": [');
    expect(storage.getItem(key('strokes'))).toBe('{"a": [');
  });

  it.each([
    ['damaged dials read as none', 'params', 'nope', (d: ReturnType<typeof loadDesign>['design']) => d.params, null],
    ['dials out of range are clamped', 'params', '{"weight": 9}', (d: ReturnType<typeof loadDesign>['design']) => d.params?.weight, 0.24],
    ['damaged spacing reads as the defaults', 'spacing', '[1]', (d: ReturnType<typeof loadDesign>['design']) => d.spacing.leading, 1.25],
    ['a pending turn loads as interrupted', 'turns', '[{"role":"assistant","pending":true}]', (d: ReturnType<typeof loadDesign>['design']) => d.turns, [{ role: 'assistant', pending: false, problem: { code: 'interrupted', message: 'This answer was interrupted before it finished.' } }]],
    ['refined outlines are kept as stored', 'refined', '{"a":{"any":"shape"}}', (d: ReturnType<typeof loadDesign>['design']) => d.refined, { a: { any: 'shape' } }],
    ['pairs with a non-number are unreadable', 'pairs', '{"AV":"x"}', (d: ReturnType<typeof loadDesign>['design']) => d.pairs, {}],
  ] as const)('%s', (_, kind, text, pick, want) => {
    const { store } = storeWith({ [key(kind)]: text });
    expect(pick(loadDesign('Font-Regular', store).design)).toEqual(want);
  });

  it('generated letters are never written', () => {
    const s = { a: [{ points: [{ x: 0, y: 0 }], size: 0.1 }], b: [{ points: [{ x: 0, y: 0 }], size: 0.1 }] };
    expect(Object.keys(strokesToStore(s, { a: 'generated', b: 'hand' }))).toEqual(['b']);
  });
});

describe('snapshots', () => {
  it.each([
    ['nothing stored', {}, true],
    ['only empty kinds and a conversation', { strokes: '{}', pairs: '[]', params: 'null', turns: '[{"a":1}]' }, true],
    ['a name', { family: 'Kite' }, false],
    ['a stroke', { strokes: '{"a":[]}' }, false],
  ])('emptiness: %s', (_, snap, empty) => {
    expect(isEmptySnapshot(snap)).toBe(empty);
  });

  it('bringing back writes all kinds or restores what was there', () => {
    const { storage, store } = storeWith({ [key('family')]: 'Before', [key('pairs')]: '{}' }, 300);
    const big = 'x'.repeat(400);
    const result = restoreSnapshot('Font-Regular', { family: 'After', strokes: big }, store);
    expect(result.ok).toBe(false);
    expect(storage.getItem(key('family'))).toBe('Before');
    expect(storage.getItem(key('pairs'))).toBe('{}');
    expect(restoreSnapshot('Font-Regular', { family: 'After' }, store).ok).toBe(true);
    expect(snapshotOf('Font-Regular', store)).toEqual({ family: 'After' });
  });

  it('a blank family is removed, a long one cut to 48 characters', () => {
    const { storage, store } = storeWith();
    saveKind('Font-Regular', 'family', 'x'.repeat(60), store);
    expect(storage.getItem(key('family'))).toHaveLength(48);
    saveKind('Font-Regular', 'family', '   ', store);
    expect(storage.getItem(key('family'))).toBeNull();
  });
});

const build = (id: string, over: Partial<Build> = {}): Build => ({ id, at: 1, kind: 'ttf', family: 'F', snapshot: { family: id }, ...over });

describe('build history', () => {
  it('keeps twenty, newest first', () => {
    let list: Build[] = [];
    for (let i = 0; i < 25; i++) list = withBuild(list, build(`b${i}`));
    expect(list).toHaveLength(20);
    expect(list[0].id).toBe('b24');
  });

  it.each([
    ['a snapshot equal to the newest is not kept again', [build('a', { kind: 'snapshot', snapshot: { family: 'x' } })], build('b', { kind: 'snapshot', snapshot: { family: 'x' } }), ['a']],
    ['exports are always kept', [build('a', { snapshot: { family: 'x' } })], build('b', { snapshot: { family: 'x' } }), ['b', 'a']],
    ['installing the newest export updates it in place', [build('a', { fileName: 'f.ttf' })], build('b', { kind: 'install', fileName: 'f.ttf', installedPath: '/p/f.ttf' }), ['a']],
  ])('%s', (_, list, added, ids) => {
    const out = withBuild(list, added);
    expect(out.map((b) => b.id)).toEqual(ids);
    if (added.kind === 'install') expect(out[0]).toMatchObject({ kind: 'install', installedPath: '/p/f.ttf' });
  });

  it('never drops an installed build while another can go', () => {
    const list = [build('new'), build('old1'), build('inst', { installedPath: '/x.ttf' })];
    expect(dropOne(list).map((b) => b.id)).toEqual(['new', 'inst']);
    expect(dropOne([build('new'), build('i', { installedPath: '/x' })]).map((b) => b.id)).toEqual(['new']);
    expect(isInstalled(build('r', { installedPath: '/x', removed: true }))).toBe(false);
  });

  it('when storage is full, the oldest builds are let go and the note says how many', () => {
    const { storage, store } = storeWith({}, 2600);
    const fat = (id: string) => build(id, { snapshot: { strokes: 'y'.repeat(500) } });
    for (const id of ['a', 'b', 'c', 'd']) storage.setItem('typestead.glyph-builds.Font-Regular', JSON.stringify([fat(id), ...readBuilds('Font-Regular', store)]));
    const result = addBuild('Font-Regular', fat('e'), store);
    expect(result.ok).toBe(true);
    expect(result.dropped).toBeGreaterThan(0);
    expect(result.note).toBe(letGoNote(result.dropped));
    expect(readBuilds('Font-Regular', store)[0].id).toBe('e');
  });

  it('with no room even for one, it says so and keeps the list as it was', () => {
    const { store } = storeWith({}, 100);
    const result = addBuild('Font-Regular', build('a', { snapshot: { strokes: 'z'.repeat(200) } }), store);
    expect(result).toMatchObject({ ok: false, note: NO_ROOM_NOTE });
  });

  it('a live write that hits the quota drops old builds first, then succeeds', () => {
    const { storage, store } = storeWith({}, 1800);
    storage.setItem('typestead.glyph-builds.Font-Regular', JSON.stringify([build('new'), build('old', { snapshot: { strokes: 'q'.repeat(900) } })]));
    const result = writeMakingRoom('Font-Regular', () => saveKind('Font-Regular', 'strokes', { a: 'w'.repeat(800) }, store), store);
    expect(result.ok).toBe(true);
    expect(readBuilds('Font-Regular', store).map((b) => b.id)).toEqual(['new']);
  });

  it('history rows', () => {
    const row = historyRow(build('a', { at: Date.UTC(2026, 2, 4, 15, 7), glyphCount: 12, fileName: 'kite.ttf', installedPath: '/f/kite.ttf', kind: 'install' }), 'en-US');
    expect(row).toMatch(/^F · Mar 4, \d{1,2}:07 (AM|PM) · installed · 12 glyphs · kite\.ttf · on this computer$/);
  });
});
