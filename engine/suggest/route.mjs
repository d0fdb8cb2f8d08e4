// POST /api/suggest: streams the model's reasoning as "token" events, then one "complete" with
// the picks, or one "error".
import { EngineError } from '../errors.mjs';
import { openEventStream } from '../http/sse.mjs';
import { streamErrorData, isAbort } from '../http/stream-errors.mjs';
import { createAnswerFilter, visibleText } from './picks.mjs';
import { suggestMessages } from './prompt.mjs';

export function parseSuggestBody(body) {
  const brief = typeof body.brief === 'string' ? body.brief.slice(0, 40000) : '';
  const image = typeof body.imageDataUrl === 'string' && /^data:image\/(png|jpe?g|webp|gif);base64,/i.test(body.imageDataUrl) ? body.imageDataUrl : null;
  if (!brief.trim() && !image) throw new EngineError('bad_request', 'Write a brief or attach a picture first.');
  if (body.library !== undefined && !Array.isArray(body.library)) throw new EngineError('bad_request', 'library must be a list of faces.');
  return { brief, image, library: body.library ?? [], model: body.model, intent: body.intent === 'stop' ? 'stop' : 'read' };
}

// Runs behind the work task "suggest": the body was checked, the library indexed and listed for the
// prompt on a work thread (ctx.body is { brief, image, model, intent, digest }); the index stays
// there for matching the picks, and a picture of megabytes stays there and is sent from there.
export function suggestRoute(models) {
  return async function suggest(ctx) {
    const input = ctx.body;
    const stream = openEventStream(ctx.req, ctx.res, ctx.cors);
    try {
      const model = models.requireModel(input.model);
      const image = model.supportsVision ? input.image : null;
      // Token data is the answer text itself; the frame writer splits it over data lines.
      const filter = createAnswerFilter((text) => stream.send('token', text));
      const result = await models.chat({
        model: model.id,
        messages: suggestMessages({ brief: input.brief, intent: input.intent, digest: input.digest, image }),
        maxTokens: 1400,
        signal: stream.signal,
        work: ctx.work,
        onToken: (piece) => filter.push(piece),
      });
      filter.flush();
      const { picks } = await ctx.work.call('picks', result.text);
      stream.send('complete', {
        suggestions: { suggestions: picks },
        text: visibleText(result.text),
        usage: result.usage ?? null,
        model: model.id,
        servedModel: result.servedModel ?? model.id,
        finish: result.finish ?? 'stop',
        warning: result.finish === 'length' ? 'truncated' : picks.length ? null : 'no_picks',
        local: result.local === true,
        imageSeen: Boolean(image),
      });
    } catch (err) {
      if (!isAbort(err, stream.signal)) stream.send('error', streamErrorData(err));
    } finally {
      stream.end();
    }
  };
}
