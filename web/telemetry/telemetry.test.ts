// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ACTIONS_KEY, clearActions, formatAction, readActions, recentActions, recordAction } from './actions';
import { crashMail, failureMail, feedbackMail } from './mail';
import { OPT_OUT_KEY, setOptedOut } from './optOut';
import { buildCrashReport, buildFailureReport, errorOf, sendCrashReport, sendFailureReport } from './reports';

let beacon: ReturnType<typeof vi.fn>;
let fetchMock: ReturnType<typeof vi.fn>;

beforeEach(() => {
  localStorage.clear();
  location.hash = '';
  beacon = vi.fn(() => true);
  fetchMock = vi.fn(async () => new Response('{}'));
  Object.defineProperty(navigator, 'sendBeacon', { value: beacon, configurable: true, writable: true });
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

async function beaconBody(call: number): Promise<Record<string, unknown>> {
  const [url, blob] = beacon.mock.calls[call] as [string, Blob];
  expect(url).toBe('/api/telemetry/event');
  expect(blob.type).toBe('application/json');
  return JSON.parse(await blob.text());
}

describe('action log', () => {
  it('keeps the newest 50: the 51st action drops the first', () => {
    for (let i = 1; i <= 51; i++) recordAction('font-pick', `family ${i}`);
    const log = readActions();
    expect(log).toHaveLength(50);
    expect(log[0].detail).toBe('family 2');
    expect(log[49].detail).toBe('family 51');
  });

  it('records the route, "/" when the hash is empty', () => {
    recordAction('library-open');
    location.hash = '#/color';
    recordAction('color-open');
    expect(readActions().map((a) => a.route)).toEqual(['/', '#/color']);
  });

  it.each([
    ['not json', []],
    ['{"ts":1}', []],
    ['[{"ts":1,"kind":"x","route":"/"}, 3, null]', [{ ts: 1, kind: 'x', route: '/' }]],
  ])('reads %j as %j', (raw, log) => {
    localStorage.setItem(ACTIONS_KEY, raw);
    expect(readActions()).toEqual(log);
  });

  it('answers the last n actions, or all', () => {
    ['a', 'b', 'c'].forEach((k) => recordAction(k));
    expect(recentActions(2).map((a) => a.kind)).toEqual(['b', 'c']);
    expect(recentActions(3).map((a) => a.kind)).toEqual(['a', 'b', 'c']);
    expect(recentActions(10)).toHaveLength(3);
    expect(recentActions()).toHaveLength(3);
    clearActions();
    expect(recentActions()).toEqual([]);
  });

  it('formats an action with its detail and route', () => {
    const line = formatAction({ ts: Date.UTC(2026, 0, 1), kind: 'font-pick', detail: 'Chewy', route: '#/color' });
    expect(line.endsWith(' · font-pick · Chewy (#/color)')).toBe(true);
    expect(formatAction({ ts: 0, kind: 'gallery-open', route: '/' }).endsWith(' · gallery-open (/)')).toBe(true);
  });
});

describe('usage events', () => {
  it('sends each action as a beacon with the UI version', async () => {
    recordAction('glyph-open', 'from scratch');
    expect(await beaconBody(0)).toMatchObject({ kind: 'glyph-open', detail: 'from scratch', route: '/', appVersion: '0.1.0' });
  });

  it('with the opt-out set sends nothing, but still logs the action', () => {
    setOptedOut(true);
    expect(localStorage.getItem(OPT_OUT_KEY)).toBe('1');
    recordAction('library-open');
    expect(beacon).not.toHaveBeenCalled();
    expect(fetchMock).not.toHaveBeenCalled();
    expect(readActions()).toHaveLength(1);
    setOptedOut(false);
    expect(localStorage.getItem(OPT_OUT_KEY)).toBeNull();
    recordAction('library-open');
    expect(beacon).toHaveBeenCalledTimes(1);
  });

  it('never sends a crash as a usage event', () => {
    recordAction('crash', 'TypeError');
    expect(beacon).not.toHaveBeenCalled();
    expect(readActions()[0].kind).toBe('crash');
  });

  it('falls back to a keep-alive POST when the beacon is refused', () => {
    beacon.mockReturnValue(false);
    recordAction('chat-open');
    expect(fetchMock).toHaveBeenCalledWith('/api/telemetry/event', expect.objectContaining({
      method: 'POST',
      keepalive: true,
      credentials: 'include',
      headers: { 'content-type': 'application/json' },
    }));
  });

  it('swallows a failing POST', async () => {
    beacon.mockReturnValue(false);
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    expect(() => recordAction('chat-open')).not.toThrow();
    await new Promise((r) => setTimeout(r, 0));
  });
});

describe('reports', () => {
  it('a crash report carries the survey, the log, the error and the environment', () => {
    recordAction('font-pick', 'Chewy');
    const error = errorOf(new RangeError('bad index'), '\n    at Stage');
    const report = buildCrashReport(error, '  I was picking a face  ');
    expect(report.survey).toBe('I was picking a face');
    expect(report.lastActions.map((a) => a.kind)).toEqual(['font-pick']);
    expect(report.error).toMatchObject({ name: 'RangeError', message: 'bad index', componentStack: '\n    at Stage' });
    expect(report.env.appVersion).toMatch(/^0\.1\.0 \(build .+\)$/);
    expect(report.env.inShell).toBe(false);
    expect('survey' in buildCrashReport(error, '   ')).toBe(false);
  });

  it('a sent crash report gives the id and clears the log', async () => {
    recordAction('font-pick', 'Chewy');
    fetchMock.mockResolvedValue(new Response('{"id":"c0ffee00-1234"}', { status: 201 }));
    expect(await sendCrashReport(buildCrashReport(errorOf(new Error('x'))))).toBe('c0ffee00-1234');
    expect(fetchMock).toHaveBeenCalledWith('/api/crash-report', expect.objectContaining({ method: 'POST', credentials: 'include' }));
    expect(readActions()).toEqual([]);
  });

  it('a crash report answered with 500 fails and keeps the log', async () => {
    recordAction('font-pick', 'Chewy');
    fetchMock.mockResolvedValue(new Response('', { status: 500 }));
    await expect(sendCrashReport(buildCrashReport(errorOf(new Error('x'))))).rejects.toThrow('server responded 500');
    expect(readActions()).toHaveLength(1);
  });

  it('a failure report names its kind and face, and keeps the log when sent', async () => {
    recordAction('kit-export', 'Chewy');
    const font = { id: 'x', postscriptName: 'Chewy-Regular', fullName: 'Chewy', family: 'Chewy', style: 'Regular', source: 'user' as const };
    const report = buildFailureReport('install-failure', font, 'disk full');
    expect(report).toMatchObject({
      kind: 'install-failure',
      error: { name: 'InstallFailure', message: 'disk full' },
      installContext: { family: 'Chewy', style: 'Regular', postscriptName: 'Chewy-Regular', source: 'user' },
    });
    fetchMock.mockResolvedValueOnce(new Response('{"id":"abc"}'));
    expect(await sendFailureReport(report)).toBe('abc');
    expect(readActions()).toHaveLength(1);
    fetchMock.mockResolvedValueOnce(new Response('', { status: 503 }));
    await expect(sendFailureReport(report)).rejects.toThrow('server 503');
  });
});

describe('mail drafts', () => {
  function decode(mailto: string) {
    const url = new URL(mailto);
    return { subject: url.searchParams.get('subject'), body: url.searchParams.get('body')?.split('\n') ?? [] };
  }

  it('feedback carries the address, the picked face and the browser', () => {
    const { subject, body } = decode(
      feedbackMail({ url: 'typestead-ui://localhost/index.html', userAgent: 'UA/1', font: { family: 'Chewy', style: 'Regular', postscriptName: 'Chewy-Regular' } }),
    );
    expect(subject).toBe('Typestead · feedback');
    expect(body.slice(1)).toEqual([
      '',
      "Here's what happened:",
      '',
      '',
      '',
      'context (auto-filled)',
      'URL: typestead-ui://localhost/index.html',
      'Picked typeface: Chewy Regular',
      'PostScript: Chewy-Regular',
      'User-Agent: UA/1',
      '',
      '(if a screenshot helps, please paste it after sending. Mail will let you drag one in.)',
    ]);
  });

  it('a crash mail lists the error, stacks and the last ten actions', () => {
    const actions = Array.from({ length: 12 }, (_, i) => ({ ts: i, kind: `k${i}`, route: '/' }));
    const { subject, body } = decode(
      crashMail({
        error: { name: 'TypeError', message: 'x is undefined', componentStack: '\n at Stage' },
        survey: '',
        when: new Date('2026-12-15T10:00:00Z'),
        version: '0.1.0 (build Dec 15, 10:00)',
        route: '',
        actions,
      }),
    );
    expect(subject).toBe('Typestead crash · TypeError');
    expect(body.slice(0, 13)).toEqual([
      'Typestead crash report',
      '',
      'When: 2026-12-15T10:00:00.000Z',
      'Version: 0.1.0 (build Dec 15, 10:00)',
      'Where: /',
      '',
      'What I was trying to do:',
      '(not specified)',
      '',
      'Error:',
      'TypeError: x is undefined',
      '',
      'Stack:',
    ]);
    expect(body[13]).toBe('(no stack)');
    expect(body).toContain('Component stack:');
    const last = body.slice(body.indexOf('Last 10 actions:') + 1);
    expect(last).toHaveLength(10);
    expect(last[0]).toContain('k2');
  });

  it("escapes every character a mail handler might misread, including !'()*", () => {
    const url = feedbackMail({ url: "https://x.test/it's (ok)!*", userAgent: 'Mozilla/5.0 (X11; Linux)' });
    expect(url).toMatch(/^mailto:[^?]+\?[A-Za-z0-9%\-._~=&+]*$/);
    expect(decode(url).body).toContain("URL: https://x.test/it's (ok)!*");
  });

  it('a failure mail names the label and the face', () => {
    const { subject, body } = decode(
      failureMail({
        label: 'kit failed',
        font: { family: 'Chewy', style: 'Regular', postscriptName: 'Chewy-Regular', source: 'user' },
        survey: 'exporting',
        message: 'no glyf table',
        userAgent: 'UA',
        route: '#/color',
      }),
    );
    expect(subject).toBe('Typestead · kit failed · Chewy');
    expect(body).toContain('kit failed for: Chewy Regular');
    expect(body).toContain('Source: user');
    expect(body).toContain('exporting');
    expect(body).toContain('Route: #/color');
  });
});
