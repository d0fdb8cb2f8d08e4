// One catalogue of the error codes the engine answers with. Each code has its HTTP status and the
// words a user sees when the handler has nothing more specific to say.
export const ERRORS = {
  token_required: { status: 401, message: 'This window did not present the engine token.' },
  forbidden_origin: { status: 403, message: 'Requests from this origin are not accepted.' },
  not_found: { status: 404, message: 'This copy of Typestead has no such endpoint.' },
  method_not_allowed: { status: 405, message: 'This endpoint does not accept that method.' },
  unsupported_media_type: { status: 415, message: 'Send the body as JSON with the header content-type: application/json.' },
  payload_too_large: { status: 413, message: 'The request is larger than this endpoint accepts.' },
  bad_json: { status: 400, message: 'The request body is not valid JSON.' },
  bad_request: { status: 400, message: 'The request is missing something this endpoint needs.' },
  internal: { status: 500, message: 'Typestead ran into a problem. Try again.' },

  // Model service codes, shared with the page's failure table.
  key_missing: { status: 401, message: 'Cloud models need your own OpenRouter key. Add your OpenRouter key, then try again.' },
  key_rejected: { status: 401, message: 'OpenRouter rejected your key. Make a fresh key on OpenRouter and paste it again.' },
  no_credits: { status: 402, message: 'Your OpenRouter key has no credits left. Add credits on OpenRouter, or pick a free model.' },
  rate_limited: { status: 429, message: 'This model hit its rate limit for now. Wait a moment and try again.' },
  not_found_model: { status: 404, code: 'not_found', message: 'OpenRouter has no endpoints for this model right now. Pick another model.' },
  provider_refused: { status: 400, code: 'provider_error', message: 'The model service turned the request down.' },
  provider_unavailable: { status: 502, message: 'The model provider returned an empty response or an error. Try again in a minute.' },
  local_unavailable: { status: 503, message: 'The on-device model cannot run on this computer.' },
  local_starting: { status: 503, message: 'The on-device model is still starting. Give it a few seconds.' },
  truncated: { status: 200, message: 'The answer was cut off before it finished.' },
  network: { status: 502, message: 'Typestead could not reach the model service. Check your internet connection.' },
  unknown_model: { status: 400, message: "That model is not in Typestead's model list. Pick another model." },

  // Other services.
  catalog_unavailable: { status: 502, message: 'Google Fonts could not be reached and no saved copy of its catalogue is on this computer yet. Check your internet connection, then try again.' },
  font_unavailable: { status: 502, message: 'Google Fonts could not be reached and this font is not saved on this computer yet. Check your internet connection, then try again.' },
  unknown_assignment: { status: 404, message: 'This assignment is not in Typestead yet.' },
  unknown_course: { status: 400, message: 'Typestead does not know that class.' },
  not_installed: { status: 409, message: 'InDesign is not installed on this computer.' },
  upstream_too_large: { status: 502, message: 'The service sent more than Typestead accepts for this, so it was not loaded.' },
  too_many_styles: { status: 413, message: 'A family in the library has more styles than Typestead reads.' },
  too_many_points: { status: 413, message: 'A stroke has more points than Typestead refines.' },

  // The data folder.
  disk_full: { status: 507, message: "The app's data folder is full. Free some space on this disk, then try again." },
  data_folder_unwritable: { status: 500, message: "The app's data folder cannot be written. Check that it exists and that you may write to it, then try again." },
};

const DISK_FAILURES = { ENOSPC: 'disk_full', EDQUOT: 'disk_full', EACCES: 'data_folder_unwritable', EPERM: 'data_folder_unwritable', EROFS: 'data_folder_unwritable', ENOTDIR: 'data_folder_unwritable', EEXIST: 'data_folder_unwritable' };

// A write into the data folder that failed for a reason the user can fix becomes a stable code with
// words that say what to do; any other error is left as it is.
export function diskError(err, folder) {
  // mkdir -p on a read-only disk can report ENOENT: the folder cannot be made either way.
  const code = DISK_FAILURES[err?.code] ?? (err?.code === 'ENOENT' && err?.syscall === 'mkdir' ? 'data_folder_unwritable' : null);
  if (!code) return err;
  const message = code === 'disk_full' ? undefined : `The app's data folder cannot be written: ${folder}. Check that it exists and that you may write to it, then try again.`;
  return new EngineError(code, message, { cause: err.code });
}

export class EngineError extends Error {
  constructor(code, message, { status, cause, details } = {}) {
    const entry = ERRORS[code] ?? ERRORS.internal;
    super(message || entry.message);
    this.code = entry.code ?? code;
    this.status = status ?? entry.status;
    if (cause !== undefined) this.cause = cause;
    if (details) this.details = details;
  }
}

export function errorBody(err) {
  if (err instanceof EngineError) {
    return { status: err.status, body: { error: err.code, code: err.code, message: err.message, ...(err.details ?? {}) } };
  }
  return { status: 500, body: { error: 'internal', code: 'internal', message: ERRORS.internal.message } };
}
