import { test, before, after, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { startEngine, startKeyedEngine, api, parseSse, sleep } from './helpers.mjs';
import { formatFrame } from '../http/sse.mjs';

let provider;
let engine;
let setup;
before(async () => { setup = await startKeyedEngine(); ({ provider, engine } = setup); });
after(() => setup.close());
beforeEach(() => { provider.requests.length = 0; });

const library = [
  { id: '/f/Inter.ttf#0', family: 'Inter', style: 'Regular' },
  { id: '/f/Inter-Bold.ttf#0', family: 'Inter', style: 'Bold' },
  { id: '/f/Garamond.ttf#0', family: 'EB Garamond', style: 'Italic' },
];

async function suggest(body) {
  const r = await api(engine, '/api/suggest', { body: { brief: 'A calm book cover', library, model: 'google/gemini-2.5-flash', intent: 'read', ...body } });
  assert.equal(r.status, 200);
  assert.match(r.headers.get('content-type'), /text\/event-stream/);
  const text = await r.text();
  return { text, frames: parseSse(text) };
}

test('the frame writer gives event, data lines and a blank line, byte for byte', () => {
  assert.equal(formatFrame('token', 'Hello'), 'event: token\ndata: Hello\n\n');
  assert.equal(formatFrame('token', 'two\nlines'), 'event: token\ndata: two\ndata: lines\n\n');
  assert.equal(formatFrame('complete', { a: 'x\ny' }), 'event: complete\ndata: {"a":"x\\ny"}\n\n');
  assert.equal(formatFrame('bad\nname', {}), 'event: badname\ndata: {}\n\n');
});

test('tokens stream as they come; picks match the library, and one outside it comes through marked', async () => {
  const answer = 'Inter keeps the page quiet.\nGaramond adds warmth.\n' +
    'PICKS: {"suggestions":[{"family":"inter","style":"bold","reason":"heads","role":"heading","tracking":-0.01,"leading":1.1,"axis_hints":{"wght":650}},' +
    '{"family":"Helvetica Neue","style":"Regular","reason":"not here","role":"body"},' +
    '{"family":"EB Garamond","style":"Roman","reason":"body","role":"body","tracking":0.3,"leading":9}]}';
  provider.state.behaviour = () => ({ tokens: answer.match(/.{1,7}/gs), served: 'google/gemini-2.5-flash-001' });
  const { text, frames } = await suggest({});
  assert.ok(text.startsWith('event: token\ndata: '), 'the stream opens with a token frame');
  const tokens = frames.filter((f) => f.event === 'token').map((f) => f.raw).join('');
  assert.equal(tokens, 'Inter keeps the page quiet.\nGaramond adds warmth.\n', 'the machine part never reaches the reader');
  const complete = frames.at(-1);
  assert.equal(complete.event, 'complete');
  assert.deepEqual(complete.data.suggestions.suggestions.map((p) => [p.family, p.style, p.role, p.inLibrary]), [['Inter', 'Bold', 'heading', true], ['Helvetica Neue', 'Regular', 'body', false], ['EB Garamond', 'Italic', 'body', true]]);
  assert.deepEqual(complete.data.suggestions.suggestions[0].axis_hints, { wght: 650 });
  assert.equal(complete.data.suggestions.suggestions[2].leading, 3, 'leading is held to a sane range');
  assert.equal(complete.data.model, 'google/gemini-2.5-flash');
  assert.equal(complete.data.servedModel, 'google/gemini-2.5-flash-001');
  assert.equal(complete.data.finish, 'stop');
  assert.equal(complete.data.local, false);
  assert.equal(complete.data.warning, null);
  const sent = provider.requests.find((r) => r.url.endsWith('/chat/completions'));
  assert.equal(sent.body.stream, true);
  assert.doesNotMatch(sent.body.messages[0].content, /must come from the library/, 'the prompt does not forbid faces outside the library');
  assert.match(sent.headers.authorization, /^Bearer sk-or-v1-/);
});

test('finish "length" completes with the truncated warning', async () => {
  provider.state.behaviour = () => ({ tokens: ['Cut.'], finish: 'length' });
  const { text, frames } = await suggest({});
  const complete = frames.find((f) => f.event === 'complete');
  assert.equal(text, `event: token\ndata: Cut.\n\nevent: complete\ndata: ${complete.raw}\n\n`, 'the whole stream, byte for byte');
  assert.equal(complete.data.finish, 'length');
  assert.equal(complete.data.warning, 'truncated');
});

for (const [status, code] of [[401, 'key_rejected'], [402, 'no_credits'], [404, 'not_found'], [429, 'rate_limited'], [502, 'provider_unavailable'], [504, 'provider_unavailable'], [403, 'provider_error'], [400, 'provider_error']]) {
  test(`an upstream ${status} becomes one error event with code ${code}`, async () => {
    provider.state.behaviour = () => ({ status, message: `Upstream refused with ${status}.` });
    const { frames } = await suggest({});
    assert.equal(frames.length, 1);
    assert.equal(frames[0].event, 'error');
    assert.equal(frames[0].data.code, code);
    assert.equal(frames[0].data.status, status);
    assert.ok(frames[0].data.message.length > 5);
  });
}

test('a rate limit with a time passes the wait on', async () => {
  provider.state.behaviour = () => ({ status: 429, retryAfter: 3 });
  const { frames } = await suggest({});
  assert.equal(frames[0].data.code, 'rate_limited');
  assert.equal(frames[0].data.retryAfterSeconds, 3);
});

test('a stream cut short ends in an error, never a complete', async () => {
  provider.state.behaviour = () => ({ tokens: ['Some ', 'words that go on'], cutAfter: 2, delayMs: 30 });
  const { frames } = await suggest({});
  assert.ok(frames.slice(0, -1).every((f) => f.event === 'token'));
  assert.equal(frames.slice(0, -1).map((f) => f.raw).join(''), 'Some words that go on', 'every word that arrived was passed on, the last ones too');
  assert.equal(frames.at(-1).event, 'error');
  assert.equal(frames.at(-1).data.code, 'provider_unavailable');
  assert.ok(!frames.some((f) => f.event === 'complete'));
});

test('an unknown model and a missing key are told apart', async () => {
  const unknown = await suggest({ model: 'someone/retired-model' });
  assert.equal(unknown.frames[0].event, 'error');
  assert.equal(unknown.frames[0].data.code, 'unknown_model');
  assert.match(unknown.frames[0].data.message, /not in Typestead's model list/);

  const bare = await startEngine({ openrouterUrl: provider.url });
  try {
    const r = await api(bare, '/api/suggest', { body: { brief: 'x', library, model: 'google/gemini-2.5-flash' } });
    const frames = parseSse(await r.text());
    assert.equal(frames[0].data.code, 'key_missing');
  } finally { await bare.close(); }
});

test('pictures reach vision models only, small ones and ones of megabytes alike', async () => {
  provider.state.behaviour = () => ({ tokens: ['ok'] });
  // The large picture's request is written to JSON on a work thread; it must arrive byte for byte.
  for (const image of ['data:image/png;base64,iVBORw0KGgo=', `data:image/png;base64,${'iVBORw0KGgo+/'.repeat(200000)}=`]) {
    provider.requests.length = 0;
    await suggest({ imageDataUrl: image, model: 'google/gemini-2.5-flash' });
    const vision = provider.requests.find((r) => r.url.endsWith('/chat/completions'));
    assert.equal(vision.body.messages[1].content[1].image_url.url, image);
    assert.equal(vision.body.stream, true);
  }
  const image = 'data:image/png;base64,iVBORw0KGgo=';
  provider.requests.length = 0;
  const { frames } = await suggest({ imageDataUrl: image, model: 'deepseek/deepseek-chat-v3-0324' });
  const text = provider.requests.find((r) => r.url.endsWith('/chat/completions'));
  assert.ok(!JSON.stringify(text.body.messages).includes('base64'));
  assert.equal(frames.at(-1).data.imageSeen, false);
});

test('a client abort cancels the upstream request within a second', async () => {
  provider.state.behaviour = () => ({ tokens: Array.from({ length: 200 }, (_, i) => `t${i} `), delayMs: 50 });
  const controller = new AbortController();
  const r = await api(engine, '/api/suggest', { body: { brief: 'slow', library, model: 'google/gemini-2.5-flash' }, signal: controller.signal });
  const reader = r.body.getReader();
  await reader.read();
  const upstream = provider.requests.find((q) => q.url.endsWith('/chat/completions'));
  assert.equal(upstream.closed, null);
  const abortedAt = Date.now();
  controller.abort();
  for (let i = 0; i < 20 && upstream.closed === null; i++) await sleep(50);
  assert.ok(upstream.closed !== null, 'upstream request still open');
  assert.ok(upstream.closed - abortedAt < 1000, `closed after ${upstream.closed - abortedAt} ms`);
  // The engine keeps answering others.
  assert.equal((await api(engine, '/api/models')).status, 200);
});

test('one request failing does not touch another running beside it', async () => {
  let n = 0;
  provider.state.behaviour = () => (n++ === 0 ? { tokens: ['slow ', 'but ', 'fine'], delayMs: 100 } : { status: 502 });
  const [good, bad] = await Promise.all([suggest({}), suggest({})]);
  assert.equal(good.frames.at(-1).event, 'complete');
  assert.equal(bad.frames.at(-1).event, 'error');
});

test('requests served side by side match their picks against their own library', async () => {
  // Each request's library is indexed on a work thread and kept there until its answer arrives;
  // the same answer must read as in the library for one request and outside it for the other.
  const answer = 'Both.\nPICKS: {"suggestions":[{"family":"Alpha Sans","style":"Bold","role":"body"},{"family":"Beta Serif","style":"Regular","role":"heading"}]}';
  provider.state.behaviour = () => ({ tokens: answer.match(/.{1,5}/gs), firstTokenDelayMs: 150 });
  const libraries = {
    alpha: [{ family: 'Alpha Sans', style: 'Bold' }],
    beta: [{ family: 'Beta Serif', style: 'Regular' }, { family: 'Beta Serif', style: 'Italic' }],
    none: [],
  };
  const runs = Object.entries(libraries).flatMap(([name, lib]) => [1, 2].map(() => suggest({ library: lib }).then((r) => [name, r.frames.at(-1)])));
  for (const [name, complete] of await Promise.all(runs)) {
    assert.equal(complete.event, 'complete', name);
    const inLibrary = complete.data.suggestions.suggestions.map((p) => [p.family, p.inLibrary]);
    assert.deepEqual(inLibrary, [['Alpha Sans', name === 'alpha'], ['Beta Serif', name === 'beta']], name);
  }
});
