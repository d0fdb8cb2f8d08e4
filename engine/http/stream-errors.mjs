// How a failure looks inside an event stream.
import { EngineError } from '../errors.mjs';
import { scrub } from '../log.mjs';

export function streamErrorData(err) {
  if (err instanceof EngineError) {
    return { message: scrub(err.message), code: err.code, status: err.status ?? null, cause: err.cause == null ? null : scrub(String(err.cause)), ...(err.details ?? {}) };
  }
  return { message: 'Typestead ran into a problem while asking the model. Try again.', code: 'unknown', status: 500, cause: String(err?.message ?? err) };
}

export const isAbort = (err, signal) => err?.name === 'AbortError' || signal?.aborted;
