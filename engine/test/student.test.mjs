import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startEngine, startKeyedEngine, api, json, parseSse } from './helpers.mjs';
import { loadCourses } from '../student/lessons.mjs';
import { checkMenus } from '../student/menu-checks.mjs';

let provider;
let engine;
let setup;
before(async () => { setup = await startKeyedEngine(); ({ provider, engine } = setup); });
after(() => setup.close());

const courses = loadCourses();

function naming(rule) {
  const m = /^\/(.*)\/([a-z]*)$/s.exec(rule);
  return m ? new RegExp(m[1], m[2].replace(/[gy]/g, '') + (m[1].includes('\\p{') && !m[2].includes('u') ? 'u' : '')) : new RegExp(rule, rule.includes('\\p{') ? 'u' : '');
}

test('both classes are there with their labels', () => {
  assert.equal(courses.get('ty110').label, 'TY 110 Typography 1');
  assert.equal(courses.get('dt120').label, 'DT 120 Design Technologies');
});

for (const [id, course] of courses) {
  for (const a of course.assignments) {
    test(`${id} · ${a.id}: complete enough for the mentor view`, () => {
      assert.ok(a.title && a.module, 'title and module');
      if (a.ready === false) {
        assert.ok(a.missing && a.missing.length > 20, 'a lesson that is not ready says why');
        return;
      }
      assert.ok(a.brief.facts.length >= 3, 'brief facts');
      for (const f of a.brief.facts) assert.ok(f.label && f.value && f.where, `fact ${JSON.stringify(f)}`);
      assert.ok(a.steps.length >= 3, 'steps');
      for (const s of a.steps) {
        for (const field of ['title', 'why', 'everyday', 'check']) assert.ok(typeof s[field] === 'string' && s[field].length > 8, `${s.title}: ${field}`);
        assert.ok(Array.isArray(s.how) && s.how.length >= 2, `${s.title}: how`);
      }
      assert.equal(new Set(a.steps.map((s) => s.title)).size, a.steps.length, 'step titles are unique (progress is kept by title)');
      for (const s of a.steps) {
        for (const m of s.how.flatMap(checkMenus)) assert.ok(m.found, `${s.title}: "${m.cited}" is not an InDesign menu`);
      }
      const h = a.handIn;
      assert.ok(h.files && h.format && h.fileName && h.naming, 'hand-in rules');
      assert.ok(naming(h.naming).test(h.fileName.replace(/Lastname/g, 'Okafor')), `${h.fileName} fits its own pattern`);
      assert.ok(['pdf', 'images', 'pdf-or-images'].includes(h.file.kind));
      for (const [k, v] of Object.entries(h.file)) if (typeof v === 'number') assert.ok(Number.isFinite(v) && v > 0, k);
      assert.ok(Array.isArray(a.pitfalls) && a.pitfalls.length >= 2, 'pitfalls');
      assert.ok(['comment', 'post', 'none'].includes(a.reflection.kind));
      for (const c of a.checks ?? []) assert.ok(c.id && c.label && c.kind && c.why, `check ${c.id}`);
    });
  }
}

test('menu citations are read whole and checked against the real menus', () => {
  const cases = [
    ['Choose Layout > Margins and Columns, then OK.', [['Layout > Margins and Columns', true]]],
    ['Open Type > Insert Special Character > Markers > Current Page Number.', [['Type > Insert Special Character > Markers > Current Page Number', true]]],
    ['Use Type > Kerning Settings to fix it.', [['Type > Kerning Settings', false]]],
    ['File > Save As Lastname.indd', [['File > Save As Lastname', true]]],
    ['Press Cmd+S to save.', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(checkMenus(text).map((m) => [m.cited, m.found]), expected, text);
  const wrong = checkMenus('Object > Fitting > Fit Content Nicely')[0];
  assert.equal(wrong.found, false);
  assert.match(wrong.suggestion, /^Object > Fitting > /);
  assert.match(wrong.lookup, /^https:\/\/helpx\.adobe\.com\//);
});

test('assignments list by class; an unknown class and an unknown id are told apart', async () => {
  const ty = await json(engine, '/api/student/assignments?course=ty110');
  assert.equal(ty.status, 200);
  assert.ok(ty.body.assignments.length >= 5);
  assert.ok(ty.body.assignments.every((a) => a.course === 'ty110' && typeof a.ready === 'boolean'));
  const dt = await json(engine, '/api/student/assignments?course=dt120');
  assert.ok(dt.body.assignments.some((a) => a.ready) && dt.body.assignments.some((a) => !a.ready && a.missing));
  assert.deepEqual((await json(engine, '/api/student/assignments?course=other')).body.assignments, []);
  assert.equal((await json(engine, '/api/student/assignments?course=zz999')).status, 400);
  const first = ty.body.assignments[0];
  const detail = await json(engine, `/api/student/assignments/${encodeURIComponent(first.id)}`);
  assert.equal(detail.body.id, first.id);
  assert.ok(detail.body.steps.length > 0 && detail.body.handIn.file.kind);
  const missing = await json(engine, '/api/student/assignments/no-such-lesson');
  assert.equal(missing.status, 404);
  assert.equal(missing.body.error, 'unknown_assignment');
});

const firstReady = () => [...courses.get('ty110').assignments].find((a) => a.ready !== false);

async function mentor(body, target = engine) {
  const r = await api(target, '/api/student/mentor', { body: { assignmentId: firstReady().id, stepIndex: 0, model: 'google/gemini-2.5-flash', messages: [{ role: 'student', text: 'How do I set my margins?' }], ...body } });
  assert.equal(r.status, 200);
  return parseSse(await r.text());
}

const voiceOf = (body) => (JSON.stringify(body.messages[0].content).includes('You are the guide') ? 'guide' : 'mentor');

test('the mentor answers in two interleaved voices, each finished, then complete', async () => {
  provider.state.behaviour = (body) => (voiceOf(body) === 'guide'
    ? { tokens: ['**Step 1 of 5**\n', '1. Choose Layout > Margins and Columns.\n', '2. Then Type > Kerning Settings.'], delayMs: 150 }
    : { tokens: ['Margins ', 'frame ', 'the ', 'poem.'], delayMs: 5 });
  const frames = await mentor({});
  const tokens = frames.filter((f) => f.event === 'token');
  assert.ok(tokens.every((t) => ['guide', 'mentor'].includes(t.data.voice)));
  const order = tokens.map((t) => t.data.voice);
  assert.ok(order.indexOf('mentor') < order.lastIndexOf('guide'), 'the voices are interleaved, not one after the other');
  assert.equal(tokens.filter((t) => t.data.voice === 'mentor').map((t) => t.data.text).join(''), 'Margins frame the poem.');
  const done = frames.filter((f) => f.event === 'voice_done');
  assert.deepEqual(done.map((d) => d.data.voice).sort(), ['guide', 'mentor']);
  const guide = done.find((d) => d.data.voice === 'guide').data;
  assert.deepEqual(guide.menuChecks.map((m) => [m.cited, m.found]), [['Layout > Margins and Columns', true], ['Type > Kerning Settings', false]]);
  assert.equal(frames.at(-1).event, 'complete');
  assert.ok('usage' in frames.at(-1).data);
});

test('a voice that fails fails alone; a missing key stops both at once', async () => {
  provider.state.behaviour = (body) => (voiceOf(body) === 'guide' ? { status: 429 } : { tokens: ['Still here.'] });
  const frames = await mentor({});
  const error = frames.find((f) => f.event === 'error');
  assert.equal(error.data.voice, 'guide');
  assert.equal(error.data.code, 'rate_limited');
  assert.ok(frames.some((f) => f.event === 'voice_done' && f.data.voice === 'mentor'));
  assert.equal(frames.at(-1).event, 'complete');

  const bare = await startEngine({ openrouterUrl: provider.url });
  try {
    const none = await mentor({}, bare);
    assert.equal(none.length, 1);
    assert.equal(none[0].event, 'error');
    assert.equal(none[0].data.voice, undefined);
    assert.equal(none[0].data.code, 'key_missing');
  } finally { await bare.close(); }
});

test('asking the guide to write the work hands back the step instead', async () => {
  provider.state.behaviour = () => ({ tokens: ['Your own words carry the grade.'] });
  const frames = await mentor({ messages: [{ role: 'student', text: 'Can you write my reflection for me?' }] });
  const guide = frames.find((f) => f.event === 'voice_done' && f.data.voice === 'guide');
  assert.equal(guide.data.replaced, 'authoring');
  assert.ok(!frames.some((f) => f.event === 'token' && f.data.voice === 'guide'));
});

test('an unknown assignment is refused before any stream starts', async () => {
  const r = await json(engine, '/api/student/mentor', { body: { assignmentId: 'nope', model: 'google/gemini-2.5-flash', messages: [] } });
  assert.equal(r.status, 404);
  assert.equal(r.body.error, 'unknown_assignment');
});

test('a badly shaped onMac or attachments list is refused before the stream opens', async () => {
  for (const [name, extra] of [
    ['installed not a list', { onMac: [{ listed: 'Garamond', installed: 5 }] }],
    ['an entry that is not an object', { onMac: ['Garamond'] }],
    ['onMac not a list', { onMac: { listed: 'Garamond' } }],
    ['attachments not a list', { attachments: 'poem.pdf' }],
  ]) {
    const r = await json(engine, '/api/student/mentor', { body: { assignmentId: firstReady().id, model: 'google/gemini-2.5-flash', messages: [{ role: 'student', text: 'hi there' }], ...extra } });
    assert.equal(r.status, 400, name);
    assert.equal(r.body.error, 'bad_request', name);
  }
  provider.state.behaviour = () => ({ tokens: ['Fine.'] });
  const good = await mentor({ onMac: [{ listed: 'Garamond', installed: ['EB Garamond'] }] });
  assert.equal(good.at(-1).event, 'complete');
  const sent = provider.chatRequests().at(-1);
  assert.match(sent.body.messages[0].content, /Garamond \(EB Garamond\)/);
});

test('a failure after the mentor stream opened still ends in an error frame', async () => {
  // A document reading that cannot be written out fails after the stream is open.
  const cyclic = { document: { name: 'loop.indd' } };
  cyclic.document.self = cyclic;
  const indesign = { status: async () => ({}), inspect: async () => ({ ok: true, state: cyclic }), launch: async () => ({}), authorize: async () => ({}) };
  const withDoc = await startEngine({ openrouterUrl: provider.url, indesign });
  try {
    await json(withDoc, '/api/settings/model-key', { body: { key: 'sk-or-v1-0123456789abcdef0123456789abcdef' } });
    const frames = await mentor({ includeState: true }, withDoc);
    assert.equal(frames.at(-1).event, 'error');
    assert.ok(frames.at(-1).data.message.length > 10);
  } finally { await withDoc.close(); }
});

test('approved families are matched against the installed ones', async () => {
  const listed = courses.get('ty110').approvedFamilies;
  assert.ok(listed.length >= 4);
  const r = await json(engine, '/api/student/approved-on-mac', { body: { families: [`Adobe ${listed[0]} Pro`, listed[1], 'Comic Sans MS', listed[1]] } });
  assert.equal(r.status, 200);
  assert.deepEqual(r.body.found.map((f) => f.listed), [listed[0], listed[1]]);
  assert.deepEqual(r.body.found[0].installed, [`Adobe ${listed[0]} Pro`]);
  assert.deepEqual(r.body.found[1].installed, [listed[1]]);
  assert.equal((await json(engine, '/api/student/approved-on-mac', { body: { families: 'Inter' } })).status, 400);
});

test('marks: at most three, inside the picture; a text-only model marks nothing', async () => {
  provider.state.behaviour = () => ({ tokens: ['{"marks":[{"n":1,"x":0.2,"y":0.1,"label":"Layout menu"},{"n":2,"x":1.4,"y":-1,"label":"the margins dialog with a very long label that goes on and on and on"},{"n":3,"x":0.5,"y":0.5,"label":"c"},{"n":4,"x":0.6,"y":0.6,"label":"d"}],"note":"Start at the Layout menu."}'] });
  const image = 'data:image/jpeg;base64,/9j/4AAQ';
  const r = await json(engine, '/api/student/mark', { body: { model: 'google/gemini-2.5-flash', image, guide: '1. Choose Layout > Margins and Columns.' } });
  assert.equal(r.body.marks.length, 3);
  assert.deepEqual([r.body.marks[1].x, r.body.marks[1].y], [1, 0]);
  assert.ok(r.body.marks[1].label.length <= 60);
  assert.equal(r.body.note, 'Start at the Layout menu.');
  const text = await json(engine, '/api/student/mark', { body: { model: 'deepseek/deepseek-chat-v3-0324', image, guide: '1. x' } });
  assert.deepEqual(text.body.marks, []);
  assert.match(text.body.note, /cannot see pictures/);
});

// Past 64 KB a picture stays on the work thread that read the body and is sent upstream from there.
const smallPicture = 'data:image/png;base64,iVBORw0KGgo=';
const bigPicture = `data:image/png;base64,${'iVBORw0KGgo+/'.repeat(100000)}=`;
const pictureSent = (request) => request.body.messages.at(-1).content.find((c) => c.type === 'image_url').image_url.url;

test('pictures small and of megabytes reach the model whole, from both mentor voices and from marks', async () => {
  provider.state.behaviour = () => ({ tokens: ['{"marks":[{"n":1,"x":0.5,"y":0.5,"label":"here"}],"note":"ok"}'] });
  for (const image of [smallPicture, bigPicture]) {
    const before = provider.chatRequests().length;
    assert.equal((await mentor({ image })).at(-1).event, 'complete');
    const mark = await json(engine, '/api/student/mark', { body: { model: 'google/gemini-2.5-flash', image, guide: '1. Choose Layout > Margins and Columns.' } });
    assert.deepEqual(mark.body.marks.map((m) => m.label), ['here']);
    const sent = provider.chatRequests().slice(before);
    assert.equal(sent.length, 3);
    assert.deepEqual(sent.map((r) => pictureSent(r) === image), [true, true, true], `a ${image.length}-character picture was sent changed`);
    assert.match(sent[2].body.messages[1].content[0].text, /Margins and Columns/);
  }
});

test('model failures keep their code, words, cause and wait, whatever the size of the picture', async () => {
  for (const [name, plan, status, code, extra] of [
    ['rate limit with a wait', { status: 429, retryAfter: 7, message: 'Slow down a little, please.' }, 429, 'rate_limited', { message: 'Slow down a little, please.', retryAfterSeconds: 7 }],
    ['key refused', { status: 401, message: 'No auth credentials found' }, 401, 'key_rejected', {}],
    ['provider down', { status: 503 }, 503, 'provider_unavailable', {}],
    ['cut mid-answer', { tokens: ['{"ma', 'rks"'], cutAfter: 1 }, 502, 'provider_unavailable', { message: 'The model host closed the answer before it finished.' }],
  ]) {
    provider.state.behaviour = () => plan;
    for (const image of [smallPicture, bigPicture]) {
      const r = await json(engine, '/api/student/mark', { body: { model: 'google/gemini-2.5-flash', image, guide: '1. x' } });
      assert.deepEqual([r.status, r.body.code], [status, code], `${name}, ${image.length} characters`);
      for (const [k, v] of Object.entries(extra)) assert.equal(r.body[k], v, `${name}: ${k}`);
    }
  }
  // In a stream the provider's own words travel as the cause.
  provider.state.behaviour = () => ({ status: 401, message: 'No auth credentials found' });
  const frames = await mentor({ image: bigPicture });
  const errors = frames.filter((f) => f.event === 'error');
  assert.deepEqual(errors.map((e) => [e.data.code, e.data.cause]), [['key_rejected', 'No auth credentials found'], ['key_rejected', 'No auth credentials found']]);
});

test('a plan is built from a brief, and a model that answers without steps is an error', async () => {
  provider.state.behaviour = () => ({ tokens: ['```json\n{"title":"Type specimen","facts":[{"label":"Due","value":"Friday"}],"steps":[{"title":"Read the brief","why":"w","everyday":"e","how":["Open it"],"check":"c"},{"title":"Set up the page","why":"w","everyday":"e","how":["File > New > Document"],"check":"c"}]}\n```'] });
  const brief = { name: 'Specimen brief.pdf', text: 'Make a type specimen poster, 11 x 17 in, due Friday. Hand in Lastname_Specimen.pdf. '.repeat(4) };
  const r = await json(engine, '/api/student/plan', { body: { model: 'google/gemini-2.5-flash', brief } });
  assert.equal(r.status, 200);
  assert.equal(r.body.plan.from, 'Specimen brief.pdf');
  assert.equal(r.body.plan.steps.length, 2);
  provider.state.behaviour = () => ({ tokens: ['Sorry, I cannot.'] });
  const bad = await json(engine, '/api/student/plan', { body: { model: 'google/gemini-2.5-flash', brief } });
  assert.equal(bad.status, 502);
  assert.ok(bad.body.message.length > 10);
});

test('check my work: without InDesign every document check says so; with a document they are measured', async () => {
  const a = courses.get('dt120').assignments.find((x) => (x.checks ?? []).some((c) => c.kind === 'pageSize'));
  const none = await json(engine, '/api/student/check', { body: { assignmentId: a.id } });
  assert.equal(none.status, 200);
  assert.ok(none.body.items.length > 0);
  assert.ok(none.body.items.every((i) => i.result === 'cant_check' && /InDesign is not installed/.test(i.detail)));
  assert.equal(none.body.reading.code, 'not_running');

  const size = a.checks.find((c) => c.kind === 'pageSize');
  const fakeInDesign = {
    status: async () => ({ installed: true, app: 'Adobe InDesign 2025', version: '20.0', running: true, scripting: 'ok', reason: '' }),
    inspect: async () => ({ ok: true, summary: '', state: { document: { name: 'poetry.indd', pages: 3, pageWidth: size.height, pageHeight: size.width, facingPages: true, margins: { top: 0.1, bottom: 0.75, left: 0.75, right: 0.75 }, paragraphStyles: [{ name: '[Basic Paragraph]' }, { name: 'Poem' }], frameCount: 4 } } }),
    launch: async () => ({ ok: true }),
    authorize: async () => ({ scripting: 'ok' }),
  };
  const withDoc = await startEngine({ indesign: fakeInDesign });
  try {
    const r = await json(withDoc, '/api/student/check', { body: { assignmentId: a.id } });
    const item = r.body.items.find((i) => i.id === size.id);
    assert.equal(item.result, 'not_met');
    assert.match(item.detail, /Orientation/);
    assert.ok(r.body.items.every((i) => ['met', 'not_met', 'your_call', 'cant_check'].includes(i.result)));
  } finally { await withDoc.close(); }
});

test('InDesign endpoints answer as a system without InDesign', async () => {
  const status = await json(engine, '/api/indesign/status');
  assert.deepEqual([status.body.installed, status.body.running], [false, false]);
  const inspect = await json(engine, '/api/indesign/inspect');
  assert.deepEqual([inspect.body.ok, inspect.body.code], [false, 'not_running']);
  assert.ok(inspect.body.at);
  const launch = await json(engine, '/api/indesign/launch', { body: {} });
  assert.equal(launch.status, 409);
  assert.equal(launch.body.ok, false);
  assert.match(launch.body.reason, /not installed/);
  const auth = await json(engine, '/api/indesign/authorize', { body: {} });
  assert.notEqual(auth.body.scripting, 'ok');
  assert.ok(auth.body.reason);
});

test('stopping the mentor cancels both voices upstream, with or without a picture of megabytes', async () => {
  provider.state.behaviour = () => ({ tokens: Array.from({ length: 100 }, (_, i) => `w${i} `), delayMs: 40 });
  for (const image of [undefined, bigPicture]) {
    const before = provider.requests.length;
    const controller = new AbortController();
    const r = await api(engine, '/api/student/mentor', { signal: controller.signal, body: { assignmentId: firstReady().id, stepIndex: 0, model: 'google/gemini-2.5-flash', messages: [{ role: 'student', text: 'What next?' }], image } });
    const reader = r.body.getReader();
    await reader.read();
    let upstream = [];
    for (let i = 0; i < 40 && upstream.filter((q) => q.written.length > 0).length < 2; i++) {
      await new Promise((res) => setTimeout(res, 50));
      upstream = provider.requests.slice(before).filter((q) => q.url.endsWith('/chat/completions'));
    }
    assert.equal(upstream.length, 2);
    controller.abort();
    for (let i = 0; i < 20 && upstream.some((q) => q.closed === null); i++) await new Promise((res) => setTimeout(res, 50));
    assert.ok(upstream.every((q) => q.closed !== null), `a voice kept asking after the student stopped (picture: ${Boolean(image)})`);
  }
});
