import { test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { build } from '../app.mjs';

async function withServer(fn) {
  const server = http.createServer(build({ token: 'a'.repeat(64) }));
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try { return await fn(`http://127.0.0.1:${server.address().port}`); } finally { server.close(); }
}

test('health answers without a token, other paths need it', async () => {
  await withServer(async (base) => {
    assert.equal((await fetch(`${base}/api/health`)).status, 200);
    const refused = await fetch(`${base}/api/models`);
    assert.equal(refused.status, 401);
    assert.equal((await refused.json()).error, 'token_required');
    const known = await fetch(`${base}/api/nothing`, { headers: { 'x-typestead-token': 'a'.repeat(64) } });
    assert.equal(known.status, 404);
  });
});
