// Whether the engine answers, and what it reports about its model settings.

export interface EngineHealth {
  reachable: boolean;
  hasKey: boolean;
  defaultModel?: string;
  localModel?: string;
}

export async function engineHealth(fetchFn: typeof fetch = fetch): Promise<EngineHealth> {
  try {
    const res = await fetchFn('/api/health', { signal: AbortSignal.timeout(4000) });
    if (!res.ok) return { reachable: true, hasKey: false };
    const body = (await res.json().catch(() => ({}))) as Record<string, unknown>;
    const health: EngineHealth = { reachable: true, hasKey: body.hasKey === true };
    if (typeof body.defaultModel === 'string') health.defaultModel = body.defaultModel;
    if (typeof body.localModel === 'string') health.localModel = body.localModel;
    return health;
  } catch {
    return { reachable: false, hasKey: false };
  }
}

/** The shared words for an engine that does not answer at all. */
export const ENGINE_DOWN_MESSAGE = 'Typestead is not answering. Quit Typestead and open it again.';
/** The shared words for an engine that refuses this window's token or origin. */
export const ENGINE_REFUSED_MESSAGE = 'Typestead did not recognize this window. Quit Typestead and open it again.';
