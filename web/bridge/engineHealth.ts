// Whether the engine answers, and what it reports about its model settings.

/** What the engine says about the on-device model: whether this copy has one and can run it. */
export interface LocalModelHealth {
  id: string;
  available: boolean;
  usable: boolean;
  state?: string;
  reason?: string;
}

export interface EngineHealth {
  reachable: boolean;
  hasKey: boolean;
  defaultModel?: string;
  localModel?: LocalModelHealth;
}

function localModelOf(raw: unknown): LocalModelHealth | undefined {
  if (!raw || typeof raw !== 'object') return undefined;
  const m = raw as Record<string, unknown>;
  const local: LocalModelHealth = {
    id: typeof m.id === 'string' && m.id ? m.id : 'apple/on-device',
    available: m.available === true,
    usable: m.usable === true,
  };
  if (typeof m.state === 'string') local.state = m.state;
  if (typeof m.reason === 'string') local.reason = m.reason;
  return local;
}

export async function engineHealth(fetchFn: typeof fetch = fetch): Promise<EngineHealth> {
  try {
    const res = await fetchFn('/api/health', { signal: AbortSignal.timeout(4000) });
    if (!res.ok) return { reachable: true, hasKey: false };
    const body = (await res.json().catch(() => ({}))) as Record<string, unknown>;
    const health: EngineHealth = { reachable: true, hasKey: body.hasKey === true };
    if (typeof body.defaultModel === 'string') health.defaultModel = body.defaultModel;
    const local = localModelOf(body.localModel);
    if (local) health.localModel = local;
    return health;
  } catch {
    return { reachable: false, hasKey: false };
  }
}

/** The shared words for an engine that does not answer at all. */
export const ENGINE_DOWN_MESSAGE = 'Typestead is not answering. Quit Typestead and open it again.';
/** The shared words for an engine that refuses this window's token or origin. */
export const ENGINE_REFUSED_MESSAGE = 'Typestead did not recognize this window. Quit Typestead and open it again.';
