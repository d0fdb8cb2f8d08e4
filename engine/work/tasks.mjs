// The tasks a work thread runs on a whole request body (parsed, or the bytes themselves for a task
// marked bytes). run(body, held) answers { result, keep }:
// the result goes back to the request's handler, keep stays in the thread for calls(name) made
// later in the same request. held keeps pictures in the thread (work/held.mjs); requests that
// carry them upstream are sent from the thread. A result that is bytes is an answer already
// encoded as JSON.
import { EngineError } from '../errors.mjs';
import { parseSuggestBody } from '../suggest/route.mjs';
import { indexLibrary, picksFromAnswer } from '../suggest/picks.mjs';
import { libraryDigest } from '../suggest/prompt.mjs';
import { refineSketch } from '../glyph/sketch-refine.mjs';
import { matchApproved } from '../student/approved.mjs';
import { mentorInput } from '../student/mentor.mjs';
import { markInput, planInput } from '../student/mark-plan.mjs';
import { cleanReport } from '../telemetry/routes.mjs';
import { checkedCatalog } from '../fonts/google.mjs';

const encoder = new TextEncoder();

export const TASKS = {
  suggest: {
    run(body, held) {
      const { library, ...input } = parseSuggestBody(body);
      const families = indexLibrary(library);
      return { result: { ...input, image: held.hold(input.image), digest: libraryDigest(families, input.brief) }, keep: families };
    },
    calls: { picks: (families, answer) => picksFromAnswer(answer, families) },
  },

  mentor: { run: (body, held) => ({ result: mentorInput(body, held.hold) }) },
  mark: { run: (body, held) => ({ result: markInput(body, held.hold) }) },
  plan: { run: (body) => ({ result: planInput(body) }) },

  'sketch-refine': { run: (body) => ({ result: encoder.encode(JSON.stringify(refineSketch(body))) }) },

  'approved-on-mac': {
    run(body) {
      if (!Array.isArray(body.families)) throw new EngineError('bad_request', 'Send the installed family names as a list.');
      return { result: { assignmentId: typeof body.assignmentId === 'string' ? body.assignmentId : null }, keep: body.families.slice(0, 20000) };
    },
    calls: { match: (installed, listed) => matchApproved(listed, installed) },
  },

  'crash-report': { run: (body) => ({ result: cleanReport(body) }) },

  // Bytes, not a JSON body: the Google Fonts catalogue as the upstream sent it.
  catalog: { bytes: true, run: (bytes) => ({ result: checkedCatalog(bytes) }) },
};
