import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startEngine, startFakeProvider, json, withKey } from './helpers.mjs';
import { rulesMoves } from '../glyph/rules.mjs';
import { cleanMoves } from '../glyph/assistant.mjs';
import { writeCompanion } from './fakes/companion.mjs';

let provider;
before(async () => { provider = await startFakeProvider(); });
after(() => provider.close());

const params = { xHeight: 0.58, weight: 0.1, contrast: 1.35, penAngle: 18, width: 1, roundness: 0.78, slant: 0, aperture: 0.7, serifSize: 0.5, terminal: 'flat' };

test('status names the tier that can answer', async () => {
  const bare = await startEngine({ openrouterUrl: provider.url });
  const local = await startEngine({ openrouterUrl: provider.url, localModelUrl: provider.url });
  const cloud = await startEngine({ openrouterUrl: provider.url });
  try {
    const rules = await json(bare, '/api/glyph-design/status');
    assert.equal(rules.body.tier, 'rules');
    assert.equal(rules.body.key.state, 'none');
    assert.ok(rules.body.reason.length > 10);
    await json(local, '/api/models/status');
    assert.equal((await json(local, '/api/glyph-design/status')).body.tier, 'on-device');
    await withKey(cloud);
    const c = await json(cloud, '/api/glyph-design/status');
    assert.equal(c.body.tier, 'cloud');
    assert.equal(c.body.modelLabel, 'Gemini 2.5 Flash');
    assert.equal(c.body.key.state, 'works');
  } finally { await bare.close(); await local.close(); await cloud.close(); }
});

test('the craft rules read intensity per clause and name styles', () => {
  const { moves } = rulesMoves('much bolder and a bit wider');
  assert.deepEqual(moves.map((m) => [m.axis, m.direction, m.amount]), [['weight', 'up', 'strong'], ['width', 'up', 'slight']]);
  assert.deepEqual(rulesMoves('more like a Didone').moves, [{ axis: 'preset', direction: 'set', amount: 'some', value: 'modern-serif' }]);
  assert.deepEqual(rulesMoves('make it upright').moves, [{ axis: 'slant', direction: 'set', amount: 'some', value: 0 }]);
  assert.deepEqual(rulesMoves('hello').moves, []);
});

test('fast pass, named style and chat answer from the rules without asking a model', async () => {
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    await withKey(engine);
    const before = provider.requests.length;
    const fast = await json(engine, '/api/glyph-design', { body: { intent: 'heavier please', letter: 'a', params, history: [], fast: true } });
    assert.deepEqual(fast.body.moves.map((m) => m.axis), ['weight']);
    assert.equal(fast.body.via, 'rules');
    const named = await json(engine, '/api/glyph-design', { body: { intent: 'more like Bodoni', letter: 'a', params, history: [] } });
    assert.equal(named.body.skipped, 'named_style');
    assert.equal(named.body.moves[0].value, 'modern-serif');
    const chat = await json(engine, '/api/glyph-design', { body: { intent: 'thanks!', letter: 'a', params, history: [] } });
    assert.equal(chat.body.skipped, 'not_a_request');
    assert.equal(provider.requests.slice(before).filter((r) => r.url.endsWith('/chat/completions')).length, 0);
  } finally { await engine.close(); }
});

test('the full pass asks the model and keeps only moves the dials understand', async () => {
  const engine = await startEngine({ openrouterUrl: provider.url });
  try {
    await withKey(engine);
    provider.state.behaviour = () => ({ tokens: ['{"moves":[{"axis":"contrast","direction":"up","amount":"strong"},{"axis":"sparkle","direction":"up"},{"axis":"terminal","direction":"set","value":"serif"}],"reason":"Jazz wants swing: more contrast and serifs."}'] });
    const r = await json(engine, '/api/glyph-design', { body: { intent: 'make it feel like late-night jazz', letter: 'g', params, history: [{ role: 'user', text: 'hi' }] } });
    assert.equal(r.status, 200);
    assert.deepEqual(r.body.moves.map((m) => m.axis), ['contrast', 'terminal']);
    assert.equal(r.body.via, 'cloud');
    assert.equal(r.body.model, 'google/gemini-2.5-flash');
    assert.equal(r.body.modelLabel, 'Gemini 2.5 Flash');
    assert.equal(r.body.modelProblem, null);
    assert.match(r.body.reason, /Jazz/);

    provider.state.behaviour = () => ({ status: 402 });
    const broke = await json(engine, '/api/glyph-design', { body: { intent: 'a bit warmer, like a summer evening', letter: 'g', params, history: [] } });
    assert.equal(broke.body.via, 'rules');
    assert.equal(broke.body.modelProblem.code, 'no_credits');
    assert.ok(broke.body.moves.some((m) => m.axis === 'penAngle'), 'the rules still move what they read');

    provider.state.behaviour = () => ({ tokens: ['I would rather not.'] });
    const empty = await json(engine, '/api/glyph-design', { body: { intent: 'make it feel like a rainy afternoon', letter: 'g', params, history: [] } });
    assert.equal(empty.body.modelProblem.code, 'no_moves');
  } finally { await engine.close(); }
});

test('cleaning keeps only moves a dial can take', () => {
  const cases = [
    ['set with a number', { axis: 'weight', direction: 'set', value: 0.2 }, { value: 0.2 }],
    ['set with numeric text', { axis: 'weight', direction: 'set', value: ' 0.15 ' }, { value: 0.15 }],
    ['set with null', { axis: 'weight', direction: 'set', value: null }, null],
    ['set with empty text', { axis: 'width', direction: 'set', value: '' }, null],
    ['set with true', { axis: 'slant', direction: 'set', value: true }, null],
    ['set with a word', { axis: 'slant', direction: 'set', value: 'lots' }, null],
    ['set with infinity', { axis: 'slant', direction: 'set', value: Infinity }, null],
    ['up carries no value', { axis: 'contrast', direction: 'up', value: 'x' }, { value: null }],
    ['terminal serif', { axis: 'terminal', direction: 'set', value: 'Serif terminals' }, { value: 'serif' }],
    ['terminal sans-serif is flat', { axis: 'terminal', direction: 'set', value: 'sans-serif' }, { value: 'flat' }],
    ['terminal without serifs is flat', { axis: 'terminal', direction: 'set', value: 'without serifs' }, { value: 'flat' }],
    ['terminal slab serif', { axis: 'terminal', direction: 'set', value: 'slab serif' }, { value: 'slab' }],
    ['terminal nonsense', { axis: 'terminal', direction: 'set', value: 'sparkly' }, null],
    ['unknown axis', { axis: 'sparkle', direction: 'up' }, null],
    ['unknown preset', { axis: 'preset', direction: 'set', value: 'blackletter' }, null],
  ];
  for (const [name, move, expected] of cases) {
    const [out] = cleanMoves([move]);
    if (expected === null) assert.equal(out, undefined, name);
    else assert.equal(out?.value, expected.value, name);
  }
  assert.equal(cleanMoves(Array.from({ length: 20 }, () => ({ axis: 'weight', direction: 'up' }))).length, 6, 'at most six moves');
});

test('an on-device answer, asked without a token callback, comes back with the model\'s id as via', async () => {
  const companion = await writeCompanion({ respond: '{"moves":[{"axis":"weight","direction":"up","amount":"some"}],"reason":"Heavier stems."}' });
  const engine = await startEngine({ fmBin: companion });
  try {
    assert.equal((await json(engine, '/api/glyph-design/status')).body.tier, 'on-device');
    const r = await json(engine, '/api/glyph-design', { body: { intent: 'make the stems heavier and darker', letter: 'n', params, history: [] } });
    assert.equal(r.body.via, 'apple/on-device');
    assert.equal(r.body.model, 'apple/on-device');
    assert.deepEqual(r.body.moves.map((m) => m.axis), ['weight']);
    assert.equal(r.body.modelProblem, null);
  } finally { await engine.close(); }
});

test('a sketch comes back as closed outline paths in the sketch units', async () => {
  const engine = await startEngine();
  try {
    const strokes = [
      { points: Array.from({ length: 40 }, (_, i) => ({ x: 0.3 + 0.001 * Math.sin(i * 7), y: 0.1 + i * 0.02 })), size: 0.06 },
      { points: [{ x: 0.5, y: 0.5 }], size: 0.08 },
      { points: [], size: 0.05 },
    ];
    const r = await json(engine, '/api/sketch-refine', { body: { letter: 'l', strokes, canvasSize: { w: 1, h: 1 }, sourceFontFamily: null } });
    assert.equal(r.status, 200);
    assert.deepEqual(r.body.viewBox, { w: 1, h: 1 });
    assert.equal(r.body.paths.length, 2);
    for (const p of r.body.paths) assert.match(p, /^M[\d.\s-]+.*Z$/);
    const numbers = r.body.paths[0].match(/-?\d+(\.\d+)?/g).map(Number);
    assert.ok(numbers.length < 40 * 4, 'the jitter was simplified away');
    assert.ok(numbers.every((n) => n > -0.1 && n < 1.1));
    const none = await json(engine, '/api/sketch-refine', { body: { letter: 'l', strokes: [] } });
    assert.equal(none.status, 400);
  } finally { await engine.close(); }
});

test('the simplifier drops jitter, keeps corners, and takes long worst-case strokes without recursion', async () => {
  const { simplify, MAX_POINTS } = await import('../glyph/sketch-refine.mjs');
  const jittery = Array.from({ length: 101 }, (_, i) => ({ x: i / 100, y: (i % 2) * 0.0005 }));
  assert.deepEqual(simplify(jittery, 0.002).map((p) => p.x), [0, 1]);
  const corner = [{ x: 0, y: 0 }, { x: 0.5, y: 0.001 }, { x: 1, y: 0 }, { x: 1, y: 0.5 }, { x: 1, y: 1 }];
  assert.deepEqual(simplify(corner, 0.01), [corner[0], corner[2], corner[4]]);
  // A spiral made its points all matter: every point stays, and nothing overflows the stack.
  const spiral = Array.from({ length: MAX_POINTS }, (_, i) => ({ x: Math.cos(i) * i, y: Math.sin(i) * i }));
  assert.equal(simplify(spiral, 0.001).length, MAX_POINTS);
});

test('strokes past the point cap are refused with a clear code, not cut silently', async () => {
  const engine = await startEngine();
  try {
    const { MAX_POINTS } = await import('../glyph/sketch-refine.mjs');
    const long = { size: 0.05, points: Array.from({ length: MAX_POINTS + 1 }, (_, i) => ({ x: i / MAX_POINTS, y: 0.5 })) };
    const r = await json(engine, '/api/sketch-refine', { body: { letter: 'l', strokes: [long], canvasSize: { w: 1, h: 1 } } });
    assert.equal(r.status, 413);
    assert.equal(r.body.error, 'too_many_points');
    assert.match(r.body.message, /Split it into shorter strokes\.$/);
    const atCap = await json(engine, '/api/sketch-refine', { body: { letter: 'l', strokes: [{ ...long, points: long.points.slice(0, MAX_POINTS) }, { ...long, points: long.points.slice(0, MAX_POINTS) }], canvasSize: { w: 1, h: 1 } } });
    assert.equal(atCap.status, 200);
    assert.equal(atCap.body.paths.length, 2);
  } finally { await engine.close(); }
});
