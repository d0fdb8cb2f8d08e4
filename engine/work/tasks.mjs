// The tasks a work thread runs on a whole request body. run(body) answers { result, keep }: the
// result goes back to the request's handler, keep stays in the thread for calls(name) made later
// in the same request. A result that is bytes is an answer already encoded as JSON.
import { EngineError } from '../errors.mjs';
import { parseSuggestBody } from '../suggest/route.mjs';
import { indexLibrary, picksFromAnswer } from '../suggest/picks.mjs';
import { libraryDigest } from '../suggest/prompt.mjs';
import { refineSketch } from '../glyph/sketch-refine.mjs';
import { matchApproved } from '../student/approved.mjs';
import { cleanReport } from '../telemetry/routes.mjs';

const encoder = new TextEncoder();

export const TASKS = {
  // Parsing only, for bodies whose handler needs them whole (pictures and documents sent on).
  body: { run: (body) => ({ result: body }) },

  suggest: {
    run(body) {
      const { library, ...input } = parseSuggestBody(body);
      const families = indexLibrary(library);
      return { result: { ...input, digest: libraryDigest(families, input.brief) }, keep: families };
    },
    calls: { picks: (families, answer) => picksFromAnswer(answer, families) },
  },

  'sketch-refine': { run: (body) => ({ result: encoder.encode(JSON.stringify(refineSketch(body))) }) },

  'approved-on-mac': {
    run(body) {
      if (!Array.isArray(body.families)) throw new EngineError('bad_request', 'Send the installed family names as a list.');
      return { result: { assignmentId: typeof body.assignmentId === 'string' ? body.assignmentId : null }, keep: body.families.slice(0, 20000) };
    },
    calls: { match: (installed, listed) => matchApproved(listed, installed) },
  },

  'crash-report': { run: (body) => ({ result: cleanReport(body) }) },
};
