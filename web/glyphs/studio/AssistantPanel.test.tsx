// @vitest-environment jsdom
// The assistant panel against the real engine on loopback (no model key, no provider): it offers
// to paste a key, the key goes to the engine's key endpoint, and the service is asked again.
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface } from 'node:readline';
import { DEFAULT_PARAMS } from '../letters/params';
import { createDesignAssistant } from '../assistant/designAssistant';
import { AssistantPanel } from './AssistantPanel';

// The engine runs in a process of its own: the page's environment here is not Node's.
let engine: { url: string; token: string };
let child: ChildProcess;
beforeAll(async () => {
  const helpers = new globalThis.URL('../../../engine/test/helpers.mjs', `file://${__dirname}/`).pathname;
  child = spawn(process.execPath, ['--input-type=module', '-e', `const { startEngine } = await import(${JSON.stringify(helpers)}); const e = await startEngine(); console.log(JSON.stringify({ url: e.url, token: e.token }));`], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [line] = await createInterface({ input: child.stdout! })[Symbol.asyncIterator]().next().then((r) => [r.value as string]);
  engine = JSON.parse(line);
});
afterAll(() => {
  child.kill();
});
afterEach(cleanup);

describe('assistant panel', () => {
  it('sends a pasted key to the engine, then asks the service again', async () => {
    const calls: string[] = [];
    const toEngine = (async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const path = String(input);
      calls.push(`${init.method ?? 'GET'} ${path}`);
      return fetch(`${engine.url}${path}`, { ...init, signal: undefined, headers: { ...(init.headers as Record<string, string>), 'x-typestead-token': engine.token } });
    }) as typeof fetch;
    const assistant = createDesignAssistant({
      fetch: toEngine,
      letter: () => 'n',
      dials: () => DEFAULT_PARAMS,
      setDials: () => undefined,
      sourceFamily: () => null,
      record: () => undefined,
    });
    render(<AssistantPanel assistant={assistant} fetchFn={toEngine} />);
    await waitFor(() => expect(screen.getByTestId('assistant-chip').textContent).not.toBe('checking…'));
    expect(calls).toEqual(['GET /api/glyph-design/status']);

    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'paste a key' }));
    });
    const field = screen.getByLabelText('OpenRouter key');
    fireEvent.change(field, { target: { value: 'sk-or-v1-0000-1111-2222' } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Enter' });
    });
    await waitFor(() => expect(calls.filter((c) => c === 'GET /api/glyph-design/status')).toHaveLength(2));
    expect(calls[1]).toBe('POST /api/settings/model-key');
  });

  it('offers to retry a turn the engine did not answer, and sends the same words again', async () => {
    const sent: string[] = [];
    let down = true;
    const flaky = (async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const path = String(input);
      if (path === '/api/glyph-design') {
        sent.push(JSON.parse(String(init.body)).intent);
        if (down) throw new TypeError('Failed to fetch');
      }
      return fetch(`${engine.url}${path}`, { ...init, signal: undefined, headers: { ...(init.headers as Record<string, string>), 'x-typestead-token': engine.token } });
    }) as typeof fetch;
    const assistant = createDesignAssistant({ fetch: flaky, letter: () => 'n', dials: () => DEFAULT_PARAMS, setDials: () => undefined, sourceFamily: () => null, record: () => undefined });
    render(<AssistantPanel assistant={assistant} fetchFn={flaky} />);
    await act(async () => {
      await assistant.send('heavier');
    });
    expect(screen.getByTestId('assistant-chip').textContent).toBe('craft rules · not answering');
    const whileDown = sent.length;
    down = false;
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'retry' }));
    });
    await waitFor(() => expect(screen.queryByRole('button', { name: 'retry' })).toBeNull());
    // How many passes a turn takes depends on the engine's answer; what matters is that the same
    // words reached the engine again once it answered.
    expect(whileDown).toBeGreaterThan(0);
    expect(sent.length).toBeGreaterThan(whileDown);
    expect(new Set(sent)).toEqual(new Set(['heavier']));
  });
});
