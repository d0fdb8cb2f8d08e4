import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startEngine, raw } from './helpers.mjs';

let engine;
before(async () => { engine = await startEngine(); });
after(() => engine.close());

const tokens = {
  none: () => undefined,
  'wrong by one character': () => engine.token.slice(0, -1) + (engine.token.endsWith('a') ? 'b' : 'a'),
  right: () => engine.token,
};
const hosts = {
  '127.0.0.1:port': () => `127.0.0.1:${engine.port}`,
  'localhost:port': () => `localhost:${engine.port}`,
  'a foreign name': () => `evil.example:${engine.port}`,
};
const origins = {
  none: undefined,
  shell: 'typestead-ui://localhost',
  'dev server': 'http://localhost:5175',
  'foreign https': 'https://evil.example',
  null: 'null',
};

for (const [tokenName, token] of Object.entries(tokens)) {
  for (const [hostName, host] of Object.entries(hosts)) {
    for (const [originName, origin] of Object.entries(origins)) {
      const allowed = tokenName === 'right' && hostName !== 'a foreign name' && (origin === undefined || !['foreign https', 'null'].includes(originName));
      test(`token ${tokenName} × host ${hostName} × origin ${originName} → ${allowed ? 'answered' : 'refused'}`, async () => {
        const headers = { host: host() };
        const t = token();
        if (t !== undefined) headers['x-typestead-token'] = t;
        if (origin !== undefined) headers.origin = origin;
        const r = await raw(engine.port, { path: '/api/models', headers });
        if (allowed) {
          assert.equal(r.status, 200);
          assert.ok(Array.isArray(JSON.parse(r.text).models));
          if (origin) assert.equal(r.headers['access-control-allow-origin'], origin);
          assert.equal(r.headers['access-control-allow-credentials'], origin ? 'true' : undefined, 'credentials are allowed for our own origins only');
        } else {
          assert.ok([401, 403].includes(r.status), `status ${r.status}`);
          const { error } = JSON.parse(r.text);
          const expected = hostName === 'a foreign name' || ['foreign https', 'null'].includes(originName) ? 'forbidden_origin' : 'token_required';
          assert.equal(error, expected);
          assert.notEqual(r.headers['access-control-allow-origin'], '*');
          if (origin && expected === 'forbidden_origin') assert.equal(r.headers['access-control-allow-origin'], undefined);
          if (expected === 'forbidden_origin') assert.equal(r.headers['access-control-allow-credentials'], undefined);
        }
      });
    }
  }
}

test('only the engine\'s own host and port pass, the development server\'s port included', async () => {
  for (const [host, status] of [[`localhost:${engine.port}`, 200], ['localhost:5175', 403], ['127.0.0.1:5175', 403], ['localhost:3000', 403], ['localhost', 403]]) {
    const r = await raw(engine.port, { path: '/api/models', headers: { host, 'x-typestead-token': engine.token, origin: 'http://localhost:5175' } });
    assert.equal(r.status, status, host);
  }
});

test('health answers without a token but still checks host and origin', async () => {
  const ok = await raw(engine.port, { path: '/api/health', headers: { host: `127.0.0.1:${engine.port}` } });
  assert.equal(ok.status, 200);
  assert.equal(JSON.parse(ok.text).ok, true);
  const rebound = await raw(engine.port, { path: '/api/health', headers: { host: `attacker.example:${engine.port}` } });
  assert.equal(rebound.status, 403);
  const foreign = await raw(engine.port, { path: '/api/health', headers: { host: `127.0.0.1:${engine.port}`, origin: 'https://evil.example' } });
  assert.equal(foreign.status, 403);
});

for (const [name, origin, allowed] of [
  ['shell', 'typestead-ui://localhost', true],
  ['dev server by name', 'http://localhost:5175', true],
  ['dev server by address', 'http://127.0.0.1:5175', true],
  ['foreign', 'https://evil.example', false],
  ['another local port', 'http://localhost:3000', false],
  ['null', 'null', false],
]) {
  test(`preflight from ${name}`, async () => {
    const r = await raw(engine.port, {
      method: 'OPTIONS', path: '/api/suggest',
      headers: { host: `127.0.0.1:${engine.port}`, origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'content-type,x-typestead-token' },
    });
    if (allowed) {
      assert.equal(r.status, 204);
      assert.equal(r.headers['access-control-allow-origin'], origin);
      assert.match(r.headers['access-control-allow-headers'], /x-typestead-token/);
      assert.equal(r.headers['access-control-allow-credentials'], 'true');
    } else {
      assert.equal(r.status, 403);
      assert.equal(r.headers['access-control-allow-origin'], undefined);
      assert.equal(r.headers['access-control-allow-credentials'], undefined);
    }
  });
}

const authed = () => ({ host: `127.0.0.1:${engine.port}`, 'x-typestead-token': engine.token });

test('unknown paths answer 404 with a JSON error, wrong methods 405', async () => {
  const missing = await raw(engine.port, { path: '/api/nothing-here', headers: authed() });
  assert.equal(missing.status, 404);
  assert.equal(JSON.parse(missing.text).error, 'not_found');
  assert.match(missing.headers['content-type'], /application\/json/);
  const wrong = await raw(engine.port, { method: 'GET', path: '/api/suggest', headers: authed() });
  assert.equal(wrong.status, 405);
});

test('a POST that is not JSON is refused before its body is read', async () => {
  const r = await raw(engine.port, { method: 'POST', path: '/api/telemetry/event', headers: { ...authed(), 'content-type': 'text/plain' }, body: '{"kind":"x"}' });
  assert.equal(r.status, 415);
  assert.equal(JSON.parse(r.text).error, 'unsupported_media_type');
  const form = await raw(engine.port, { method: 'POST', path: '/api/telemetry/event', headers: { ...authed(), 'content-type': 'application/x-www-form-urlencoded' }, body: 'a=1' });
  assert.equal(form.status, 415);
});

test('malformed JSON answers 400 with a message, and the engine keeps serving', async () => {
  for (const body of ['{"kind":', 'not json', '[1,2]', 'null']) {
    const r = await raw(engine.port, { method: 'POST', path: '/api/telemetry/event', headers: { ...authed(), 'content-type': 'application/json' }, body });
    assert.equal(r.status, 400, body);
    const parsed = JSON.parse(r.text);
    assert.ok(['bad_json', 'bad_request'].includes(parsed.error));
    assert.ok(parsed.message.length > 10);
  }
  const after = await raw(engine.port, { path: '/api/models', headers: authed() });
  assert.equal(after.status, 200);
});

test('bodies parsed on work threads answer as those parsed in line: bad JSON, non-objects, over the limit', async () => {
  const routes = ['/api/telemetry/event', '/api/crash-report', '/api/sketch-refine', '/api/suggest', '/api/student/approved-on-mac', '/api/student/mentor', '/api/student/mark', '/api/student/plan'];
  const cases = [
    ['{"kind":', 400, 'bad_json', /^The request body is not valid JSON: /],
    ['[1,2]', 400, 'bad_request', /^The request body must be a JSON object\.$/],
    ['null', 400, 'bad_request', /^The request body must be a JSON object\.$/],
    ['"text"', 400, 'bad_request', /^The request body must be a JSON object\.$/],
  ];
  for (const path of routes) {
    for (const [body, status, code, message] of cases) {
      const r = await raw(engine.port, { method: 'POST', path, headers: { ...authed(), 'content-type': 'application/json' }, body });
      assert.equal(r.status, status, `${path} ${body}`);
      const parsed = JSON.parse(r.text);
      assert.equal(parsed.code, code, `${path} ${body}`);
      assert.match(parsed.message, message, `${path} ${body}`);
    }
  }
  // Streamed past the limit of a route read on a work thread, then that route still works.
  const big = JSON.stringify({ kind: 'crash', survey: 'x'.repeat(600 * 1024) });
  const over = await raw(engine.port, { method: 'POST', path: '/api/crash-report', headers: { ...authed(), 'content-type': 'application/json', 'transfer-encoding': 'chunked' }, body: big });
  assert.equal(over.status, 413);
  assert.equal(JSON.parse(over.text).error, 'payload_too_large');
  const fine = await raw(engine.port, { method: 'POST', path: '/api/crash-report', headers: { ...authed(), 'content-type': 'application/json' }, body: '{"kind":"crash","survey":"after"}' });
  assert.equal(fine.status, 200);
  assert.match(JSON.parse(fine.text).id, /^[0-9a-f-]{36}$/);
});

test('bodies over the route limit get 413, declared or streamed', async () => {
  const big = JSON.stringify({ key: 'x'.repeat(10 * 1024) });
  const declared = await raw(engine.port, { method: 'POST', path: '/api/settings/model-key', headers: { ...authed(), 'content-type': 'application/json', 'content-length': Buffer.byteLength(big) }, body: big });
  assert.equal(declared.status, 413);
  assert.equal(JSON.parse(declared.text).error, 'payload_too_large');
  const chunked = await raw(engine.port, { method: 'POST', path: '/api/settings/model-key', headers: { ...authed(), 'content-type': 'application/json', 'transfer-encoding': 'chunked' }, body: big });
  assert.equal(chunked.status, 413);
  // A picture-sized body is fine where pictures are expected.
  const picture = JSON.stringify({ brief: '', imageDataUrl: `data:image/jpeg;base64,${'A'.repeat(3 * 1024 * 1024)}`, library: [], model: 'nope/nope' });
  const suggest = await raw(engine.port, { method: 'POST', path: '/api/suggest', headers: { ...authed(), 'content-type': 'application/json' }, body: picture });
  assert.equal(suggest.status, 200);
});

test('a bodiless POST without a content type is taken as an empty object', async () => {
  const r = await raw(engine.port, { method: 'POST', path: '/api/indesign/authorize', headers: authed() });
  assert.equal(r.status, 200);
  assert.equal(JSON.parse(r.text).scripting, 'unavailable');
});
