// Routes every "/api" request of the page to the local engine, with its access token.
// Inside the shell the engine listens on a loopback port only the shell knows; outside it the page's
// own server forwards "/api", so nothing is replaced there.

export interface EngineConnection {
  /** "http://127.0.0.1:<port>", or "" when the shell reports no engine. */
  base: string;
  token: string;
}

type Fetch = typeof fetch;

export type Invoke = (command: string, args?: object) => Promise<unknown>;

/** The engine's address as the shell hands it to the page before the page's scripts run. */
export interface InjectedEngine {
  port: number;
  token: string;
}

declare global {
  interface Window {
    typesteadEngine?: InjectedEngine;
  }
}

/** Asks the shell once for port and token, in parallel; a failed command yields the empty value. */
export function resolveEngineConnection(invoke: Invoke): Promise<EngineConnection> {
  const base = invoke('engine_port').then(
    (port) => (port ? `http://127.0.0.1:${String(port)}` : ''),
    () => '',
  );
  const token = invoke('engine_token').then(
    (t) => (typeof t === 'string' ? t.trim() : ''),
    () => '',
  );
  return Promise.all([base, token]).then(([b, t]) => ({ base: b, token: t }));
}

function requestUrl(input: RequestInfo | URL): string {
  if (typeof input === 'string') return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

/** The engine path of a URL ("/api/…"), or null when the request is not for the engine. */
export function enginePath(url: string, base: string, origin: string | null): string | null {
  if (url.startsWith('/api')) return url;
  if (base && url.startsWith(`${base}/api`)) return url.slice(base.length);
  if (origin && origin !== 'null' && url.startsWith(`${origin}/api`)) return url.slice(origin.length);
  return null;
}

function mergedHeaders(input: RequestInfo | URL, init: RequestInit | undefined, token: string): Headers {
  const headers = new Headers(typeof input === 'object' && 'headers' in input ? input.headers : undefined);
  new Headers(init?.headers).forEach((value, name) => headers.set(name, value));
  headers.set('x-typestead-token', token);
  return headers;
}

/**
 * `whenUp` answers once the engine's start has an outcome. Given it, a request that could not reach
 * the engine before the engine ever answered is sent once more after that: with its address known
 * from the start, the page's first requests can leave while the engine is still starting.
 */
export function createEngineFetch(
  nativeFetch: Fetch,
  connection: Promise<EngineConnection>,
  origin: string | null,
  whenUp?: () => Promise<unknown>,
): Fetch {
  let answered = false;
  let up: Promise<unknown> | null = null;
  return async function engineFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
    const { base, token } = await connection;
    const url = requestUrl(input);
    const path = enginePath(url, base, origin);
    if (path === null) return nativeFetch(input, init);
    const options: RequestInit | undefined = token ? { ...init, headers: mergedHeaders(input, init, token) } : init;
    const target = base ? `${base}${path}` : url;
    const mayRetry = whenUp !== undefined && !answered;
    // A Request carries method and body of its own; it is rebuilt for the new address, from a copy
    // when it may be sent twice.
    const spare = mayRetry && input instanceof Request ? input.clone() : null;
    const send = (request: RequestInfo | URL) =>
      request instanceof Request ? nativeFetch(new Request(target, request), options) : nativeFetch(target, options);
    let response: Response;
    try {
      response = await send(input);
    } catch (error) {
      // Only a request the engine never saw (a network failure, not an abort) is sent again.
      if (!mayRetry || answered || !(error instanceof TypeError)) throw error;
      up ??= whenUp().catch(() => undefined);
      await up;
      response = await send(spare ?? input);
    }
    if (!answered) {
      answered = true;
      // Milestone read by the start-up benchmark: the page's first engine answer.
      performance.mark('typestead:engine-answered');
    }
    return response;
  } as Fetch;
}

type SendBeacon = (url: string | URL, data?: BodyInit | null) => boolean;

export function createEngineBeacon(
  nativeBeacon: SendBeacon,
  nativeFetch: Fetch,
  connection: Promise<EngineConnection>,
): SendBeacon {
  return function engineBeacon(url: string | URL, data?: BodyInit | null): boolean {
    const href = typeof url === 'string' ? url : url.href;
    if (!href.startsWith('/api')) return nativeBeacon(url, data);
    void connection.then(({ base, token }) => {
      if (!base) return;
      const headers: Record<string, string> = { 'x-typestead-token': token };
      if (typeof data === 'string') headers['content-type'] = 'text/plain;charset=UTF-8';
      if (data instanceof Blob && data.type) headers['content-type'] = data.type;
      nativeFetch(`${base}${href}`, { method: 'POST', body: data ?? null, keepalive: true, headers }).catch(() => {});
    });
    return true;
  };
}

/**
 * Installs the client on the window. Runs once, before the first render, and only in the shell.
 * The address the shell injected is used at once; the bridge is asked only whether the engine is
 * up, and only if a request could not reach it. Without one, the bridge is asked for the address.
 */
export function installEngineClient(win: Window, invoke: Invoke): Promise<EngineConnection> {
  const injected = win.typesteadEngine;
  const known = injected && Number.isInteger(injected.port) && injected.port > 0 && typeof injected.token === 'string';
  const connection = known
    ? Promise.resolve({ base: `http://127.0.0.1:${String(injected.port)}`, token: injected.token })
    : resolveEngineConnection(invoke);
  const nativeFetch = win.fetch.bind(win);
  const origin = win.location?.origin ?? null;
  const engineFetch = createEngineFetch(nativeFetch, connection, origin, known ? () => invoke('engine_port') : undefined);
  win.fetch = engineFetch;
  const nav = win.navigator;
  if (nav && typeof nav.sendBeacon === 'function') {
    const nativeBeacon = nav.sendBeacon.bind(nav);
    nav.sendBeacon = createEngineBeacon(nativeBeacon, engineFetch, connection);
  }
  return connection;
}
