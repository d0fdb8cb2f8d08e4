import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { createEngineBeacon, createEngineFetch, enginePath, installEngineClient, resolveEngineConnection, type EngineConnection } from './engineClient';

interface Seen {
  method: string;
  url: string;
  headers: IncomingHttpHeaders;
  body: string;
}

// A loopback server standing in for the engine: it answers every request with what it received.
let server: Server;
let base = '';
const seen: Seen[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', () => {
      const record = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body };
      seen.push(record);
      res.setHeader('content-type', 'application/json');
      res.end(JSON.stringify(record));
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => new Promise<void>((r) => server.close(() => r())));

function deferred<T>() {
  let resolve!: (v: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}

describe('enginePath', () => {
  it.each([
    ['/api/models', '/api/models'],
    ['/apiary', '/apiary'],
    ['http://127.0.0.1:4000/api/health', '/api/health'],
    ['typestead-ui://localhost/api/suggest', '/api/suggest'],
    ['typestead-ui://localhost/index.html', null],
    ['https://fonts.googleapis.com/css2', null],
    ['/assets/app.js', null],
  ])('%s → %j', (url, path) => {
    expect(enginePath(url, 'http://127.0.0.1:4000', 'typestead-ui://localhost')).toBe(path);
  });

  it('an opaque "null" origin is never treated as the engine', () => {
    expect(enginePath('null/api/x', '', 'null')).toBeNull();
  });
});

describe('engine fetch', () => {
  it('a request made before the port is known waits, then reaches the engine with the token', async () => {
    const connection = deferred<EngineConnection>();
    const engineFetch = createEngineFetch(fetch, connection.promise, 'typestead-ui://localhost');
    const pending = engineFetch('/api/models', { headers: { accept: 'application/json' } });
    let settled = false;
    void pending.then(() => (settled = true));
    await new Promise((r) => setTimeout(r, 20));
    expect(settled).toBe(false);
    connection.resolve({ base, token: 'secret' });
    const echo = (await (await pending).json()) as Seen;
    expect(echo.url).toBe('/api/models');
    expect(echo.headers['x-typestead-token']).toBe('secret');
    expect(echo.headers.accept).toBe('application/json');
  });

  it('rewrites the page-origin form of an "/api" address exactly like the bare path', async () => {
    const engineFetch = createEngineFetch(fetch, Promise.resolve({ base, token: 't' }), 'typestead-ui://localhost');
    const echo = (await (await engineFetch('typestead-ui://localhost/api/health?x=1')).json()) as Seen;
    expect(echo.url).toBe('/api/health?x=1');
    expect(echo.headers['x-typestead-token']).toBe('t');
  });

  it('keeps method and body of a Request object and merges its headers under the call options', async () => {
    const engineFetch = createEngineFetch(fetch, Promise.resolve({ base, token: 't' }), null);
    const request = new Request('http://placeholder.invalid/api/crash-report', {
      method: 'POST',
      headers: { 'content-type': 'application/json', 'x-a': 'from-request', 'x-b': 'from-request' },
      body: '{"a":1}',
    });
    const viaBase = new Request(`${base}/api/crash-report`, request);
    const echo = (await (await engineFetch(viaBase, { headers: { 'x-b': 'from-options' } })).json()) as Seen;
    expect(echo.method).toBe('POST');
    expect(echo.body).toBe('{"a":1}');
    expect(echo.headers['x-a']).toBe('from-request');
    expect(echo.headers['x-b']).toBe('from-options');
    expect(echo.headers['x-typestead-token']).toBe('t');
  });

  it('with an empty token adds no header but still goes to the engine', async () => {
    const engineFetch = createEngineFetch(fetch, Promise.resolve({ base, token: '' }), null);
    const echo = (await (await engineFetch('/api/models')).json()) as Seen;
    expect(echo.url).toBe('/api/models');
    expect(echo.headers['x-typestead-token']).toBeUndefined();
  });

  it('leaves requests that are not for the engine to the page', async () => {
    const nativeFetch = vi.fn(async () => new Response('page'));
    const engineFetch = createEngineFetch(nativeFetch, Promise.resolve({ base, token: 't' }), 'typestead-ui://localhost');
    await engineFetch('/assets/app.css');
    expect(nativeFetch).toHaveBeenCalledWith('/assets/app.css', undefined);
  });

  it('without a port the request goes to the address the caller gave', async () => {
    const nativeFetch = vi.fn(async (_input: RequestInfo | URL, _init?: RequestInit) => new Response('{}'));
    const engineFetch = createEngineFetch(nativeFetch, Promise.resolve({ base: '', token: 't' }), null);
    await engineFetch('/api/models');
    expect(nativeFetch.mock.calls[0][0]).toBe('/api/models');
  });
});

// An engine that is not listening yet: a port taken from the system and released, opened on demand.
async function lateEngine() {
  const late = createServer((req, res) => {
    let body = '';
    req.on('data', (d) => (body += d));
    req.on('end', () => res.end(JSON.stringify({ method: req.method, url: req.url, body, token: req.headers['x-typestead-token'] ?? null })));
  });
  await new Promise<void>((r) => late.listen(0, '127.0.0.1', r));
  const port = (late.address() as AddressInfo).port;
  await new Promise<void>((r) => late.close(() => r()));
  return {
    port,
    open: (): Promise<void> => new Promise((r) => void late.listen(port, '127.0.0.1', () => r())),
    close: (): Promise<void> => new Promise((r) => void late.close(() => r())),
  };
}

describe('engine fetch with the address known before the engine is up', () => {
  it.each<[string, () => RequestInfo, RequestInit | undefined]>([
    ['a plain GET', () => '/api/models', undefined],
    ['a POST with a body', () => '/api/crash-report', { method: 'POST', body: '{"a":1}' }],
    ['a Request object with a body', () => new Request('http://placeholder.invalid/api/crash-report', { method: 'POST', body: '{"a":1}' }), undefined],
  ])('%s refused while the engine starts is sent again once the shell says it is up', async (_label, input, init) => {
    const engine = await lateEngine();
    try {
      const up = vi.fn(async () => {
        await engine.open();
        return engine.port;
      });
      const connection = Promise.resolve({ base: `http://127.0.0.1:${engine.port}`, token: 'tok' });
      const engineFetch = createEngineFetch(fetch, connection, null, up);
      const request = input();
      const target = request instanceof Request ? new Request(`http://127.0.0.1:${engine.port}/api/crash-report`, request) : request;
      const echo = (await (await engineFetch(target, init)).json()) as { method: string; url: string; body: string; token: string };
      expect(up).toHaveBeenCalledTimes(1);
      expect(echo.token).toBe('tok');
      expect(echo.url).toBe(typeof request === 'string' ? request : '/api/crash-report');
      if (init?.method === 'POST' || request instanceof Request) expect(echo).toMatchObject({ method: 'POST', body: '{"a":1}' });
    } finally {
      await engine.close();
    }
  });

  it('once the engine has answered, a failure is the caller\'s and nothing is sent again', async () => {
    const engine = await lateEngine();
    await engine.open();
    const up = vi.fn(async () => engine.port);
    const engineFetch = createEngineFetch(fetch, Promise.resolve({ base: `http://127.0.0.1:${engine.port}`, token: 't' }), null, up);
    expect((await engineFetch('/api/health')).ok).toBe(true);
    await engine.close();
    await expect(engineFetch('/api/health')).rejects.toThrow(TypeError);
    expect(up).not.toHaveBeenCalled();
  });

  it('an aborted request is not sent again', async () => {
    const engine = await lateEngine();
    const up = vi.fn(async () => engine.port);
    const engineFetch = createEngineFetch(fetch, Promise.resolve({ base: `http://127.0.0.1:${engine.port}`, token: 't' }), null, up);
    await expect(engineFetch('/api/models', { signal: AbortSignal.abort() })).rejects.toMatchObject({ name: 'AbortError' });
    expect(up).not.toHaveBeenCalled();
  });

  it('the installed client takes the injected address and asks the bridge nothing while the engine answers', async () => {
    const invoke = vi.fn(async () => 0);
    const win = { fetch, location: { origin: 'typestead-ui://localhost' }, typesteadEngine: { port: Number(base.split(':')[2]), token: 'injected' } };
    const connection = await installEngineClient(win as unknown as Window, invoke);
    expect(connection).toEqual({ base, token: 'injected' });
    const echo = (await (await win.fetch('/api/models')).json()) as Seen;
    expect(echo.headers['x-typestead-token']).toBe('injected');
    expect(invoke).not.toHaveBeenCalled();
  });

  it('without an injected address the client asks the bridge for port and token', async () => {
    const invoke = vi.fn(async (command: string) => (command === 'engine_port' ? Number(base.split(':')[2]) : 'asked'));
    const win = { fetch, location: { origin: 'typestead-ui://localhost' } };
    expect(await installEngineClient(win as unknown as Window, invoke)).toEqual({ base, token: 'asked' });
    expect(invoke.mock.calls.map(([command]) => command).sort()).toEqual(['engine_port', 'engine_token']);
  });
});

describe('engine beacon', () => {
  it('posts "/api" beacons to the engine with the token once the connection is known', async () => {
    seen.length = 0;
    const connection = deferred<EngineConnection>();
    const nativeBeacon = vi.fn(() => true);
    const beacon = createEngineBeacon(nativeBeacon, fetch, connection.promise);
    expect(beacon('/api/telemetry/event', new Blob(['{"kind":"library-open"}'], { type: 'application/json' }))).toBe(true);
    expect(seen).toHaveLength(0);
    connection.resolve({ base, token: 'tok' });
    await vi.waitFor(() => expect(seen).toHaveLength(1));
    expect(seen[0]).toMatchObject({ method: 'POST', url: '/api/telemetry/event', body: '{"kind":"library-open"}' });
    expect(seen[0].headers['x-typestead-token']).toBe('tok');
    expect(seen[0].headers['content-type']).toBe('application/json');
    expect(nativeBeacon).not.toHaveBeenCalled();
  });

  it('answers true and sends nothing when the shell reports no port', async () => {
    const nativeFetch = vi.fn(async () => new Response());
    const beacon = createEngineBeacon(() => false, nativeFetch, Promise.resolve({ base: '', token: 'tok' }));
    expect(beacon('/api/telemetry/event', '{}')).toBe(true);
    await new Promise((r) => setTimeout(r, 10));
    expect(nativeFetch).not.toHaveBeenCalled();
  });

  it('other beacons use the browser sender', () => {
    const nativeBeacon = vi.fn(() => true);
    const beacon = createEngineBeacon(nativeBeacon, fetch, Promise.resolve({ base, token: 't' }));
    beacon('https://stats.example.org/hit', 'x');
    expect(nativeBeacon).toHaveBeenCalledWith('https://stats.example.org/hit', 'x');
  });
});

describe('resolveEngineConnection', () => {
  it.each([
    [{ engine_port: 4123, engine_token: '  tok \n' }, { base: 'http://127.0.0.1:4123', token: 'tok' }],
    [{ engine_port: null, engine_token: 'tok' }, { base: '', token: 'tok' }],
    [{ engine_port: 0, engine_token: 7 }, { base: '', token: '' }],
    [{}, { base: '', token: '' }],
  ])('%j', async (answers, connection) => {
    const invoke = vi.fn(async (command: string) => {
      if (!(command in answers)) throw new Error('engine is not running');
      return (answers as Record<string, unknown>)[command];
    });
    expect(await resolveEngineConnection(invoke)).toEqual(connection);
    expect(invoke).toHaveBeenCalledTimes(2);
  });
});
