// The assistant client against the real engine on loopback (craft-rules tier, no model), with a
// thin wrapper where a test must hold, break or reshape one answer.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
// @ts-expect-error: the engine's test helpers are plain JavaScript modules.
import { startEngine, UNREACHABLE } from '../../../engine/test/helpers.mjs';
import { DEFAULT_PARAMS } from '../letters/params';
import type { GlyphParams } from '../types';
import { chipFor } from './chip';
import { createDesignAssistant, type AssistantHost } from './designAssistant';

interface Engine {
  url: string;
  token: string;
  close: () => Promise<void>;
}

let engine: Engine;
beforeAll(async () => {
  engine = await startEngine();
});
afterAll(() => engine.close());

type Wrap = (path: string, init: RequestInit, real: () => Promise<Response>) => Promise<Response>;

function harness(options: { family?: string | null; wrap?: Wrap; base?: string; start?: Partial<GlyphParams> } = {}) {
  let dials: GlyphParams = { ...DEFAULT_PARAMS, ...options.start };
  const calls: string[] = [];
  const events: string[] = [];
  const realFetch = (path: string, init: RequestInit) =>
    fetch(`${options.base ?? engine.url}${path}`, { ...init, headers: { ...(init.headers as Record<string, string>), 'x-typestead-token': engine.token } });
  const host: AssistantHost = {
    fetch: (async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const path = String(input);
      calls.push(`${init.method ?? 'GET'} ${path}${init.body && JSON.parse(String(init.body)).fast ? ' fast' : ''}`);
      return options.wrap ? options.wrap(path, init, () => realFetch(path, init)) : realFetch(path, init);
    }) as typeof fetch,
    letter: () => 'n',
    dials: () => dials,
    setDials: (p) => {
      dials = p;
    },
    sourceFamily: () => options.family ?? null,
    record: (kind, detail) => events.push(`${kind}:${detail}`),
  };
  const assistant = createDesignAssistant(host);
  return {
    assistant,
    calls,
    events,
    get dials() {
      return dials;
    },
    drag(patch: Partial<GlyphParams>) {
      dials = { ...dials, ...patch };
    },
    lastTurn: () => assistant.state.turns[assistant.state.turns.length - 1],
    chip: () => chipFor(assistant.state.status, assistant.state.last),
  };
}

describe('design assistant with the real engine', () => {
  it('reads the status and moves the dials through the craft rules', async () => {
    const h = harness();
    await h.assistant.refreshStatus();
    expect(h.chip().label).toBe('craft rules · no model');
    await h.assistant.send('much bolder');
    expect(h.dials.weight).toBeGreaterThan(DEFAULT_PARAMS.weight);
    const turn = h.lastTurn();
    expect(turn).toMatchObject({ role: 'assistant', via: 'rules', changes: [{ axis: 'weight', from: DEFAULT_PARAMS.weight, to: h.dials.weight }] });
    expect(turn.pending).toBeUndefined();
    expect(h.calls).toEqual(['GET /api/glyph-design/status', 'POST /api/glyph-design fast', 'POST /api/glyph-design']);
    expect(h.events).toEqual(['glyph-design-turn:n']);
    expect(h.chip().label).toBe('craft rules');
  });

  it('counts a move once when the student drags another dial during the full pass', async () => {
    let release: () => void = () => {};
    const held = new Promise<void>((r) => (release = r));
    const h = harness({
      wrap: async (path, init, real) => {
        if (init.body && !JSON.parse(String(init.body)).fast) await held;
        return real();
      },
    });
    const sending = h.assistant.send('bolder');
    await new Promise((r) => setTimeout(r, 300));
    const afterFast = h.dials.weight;
    expect(afterFast).toBeGreaterThan(DEFAULT_PARAMS.weight);
    h.drag({ width: 1.2 });
    release();
    await sending;
    // The full pass's "bolder" replaces the fast pass's, not adds to it; the drag stands.
    expect(h.dials.weight).toBe(afterFast);
    expect(h.dials.width).toBe(1.2);
  });

  it('keeps the fast pass when the full pass fails, and says so', async () => {
    const h = harness({
      wrap: async (_path, init, real) => (init.body && !JSON.parse(String(init.body)).fast ? new Response('{}', { status: 502 }) : real()),
    });
    await h.assistant.send('bolder');
    expect(h.dials.weight).toBeGreaterThan(DEFAULT_PARAMS.weight);
    expect(h.lastTurn()).toMatchObject({
      text: 'The craft rules moved what they could read from your words. The dials always work.',
      changes: [{ axis: 'weight' }],
      problem: { code: 'provider_unavailable', message: "Typestead's assistant ran into a problem (error 502)." },
    });
    expect(h.chip().label).toBe('craft rules · model did not answer');
  });

  it('finishes the turn in plain words when the engine is down', async () => {
    const h = harness({ base: UNREACHABLE });
    await h.assistant.refreshStatus();
    expect(h.assistant.state.status).toMatchObject({ tier: 'rules', reason: 'Typestead could not say which model is available.' });
    await h.assistant.send('bolder');
    expect(h.dials).toEqual(DEFAULT_PARAMS);
    expect(h.lastTurn().text).toBe('Drag the dials directly. They always work, and the reasons still show under the letter.');
    expect(h.chip()).toEqual({
      label: 'craft rules · not answering',
      title: "Typestead's assistant is not answering. Quit Typestead and open it again. The craft rules answered from your own words.",
    });
    expect(h.assistant.state.busy).toBe(false);
  });

  it('on a typeface-derived design keeps only its five dials and says why, not the engine\'s reason', async () => {
    const h = harness({ family: 'EB Garamond' });
    await h.assistant.send('make it a slab serif');
    expect(h.dials).toEqual(DEFAULT_PARAMS);
    expect(h.lastTurn().text).toBe(
      "Nothing to move. EB Garamond's overall style is drawn into its letters, so the dials leave it as built. For a different overall style, start from a typeface that already has it, or edit a letter's points.",
    );
  });

  it('accepts the on-device answer under either name', async () => {
    for (const via of ['on-device', 'apple/on-device']) {
      const h = harness({
        wrap: async (_p, init, real) => {
          const response = await real();
          if (!init.body || JSON.parse(String(init.body)).fast) return response;
          return new Response(JSON.stringify({ ...(await response.json()), via, modelLabel: 'Apple On-Device' }), { status: 200 });
        },
      });
      await h.assistant.send('wider');
      expect(h.lastTurn().via).toBe('apple/on-device');
      expect(h.chip().label).toBe('Apple On-Device · this Mac');
    }
  });

  it('edits selected strokes locally without asking the engine', async () => {
    const h = harness();
    const applied: string[] = [];
    await h.assistant.send('a bit thinner', {
      letter: 'n',
      names: [],
      hand: true,
      count: 1,
      apply: (command) => {
        applied.push(command.kind === 'scale' ? String(command.widthScale) : command.kind);
        return 'Made the selected strokes 8% thinner.';
      },
    });
    expect(applied).toEqual(['0.925']);
    expect(h.calls).toEqual([]);
    expect(h.lastTurn()).toMatchObject({ text: 'Made the selected strokes 8% thinner.', via: 'rules' });
  });

  it('ignores an empty message and a second one while busy', async () => {
    const h = harness();
    await h.assistant.send('   ');
    const first = h.assistant.send('bolder');
    await h.assistant.send('wider');
    await first;
    expect(h.assistant.state.turns.filter((t) => t.role === 'user').map((t) => t.text)).toEqual(['bolder']);
  });
});
