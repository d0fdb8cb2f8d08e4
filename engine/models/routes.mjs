// Endpoints of the model service.
import { reply, KB, MB } from '../http/router.mjs';
import { EngineError } from '../errors.mjs';
import { suggestRoute } from '../suggest/route.mjs';

export function modelRoutes(models) {
  return [
    { method: 'GET', path: '/api/models', handler: () => models.catalogue() },
    { method: 'GET', path: '/api/models/status', handler: () => models.status() },
    {
      method: 'POST', path: '/api/models/test', limit: 4 * KB,
      handler: async ({ body }) => {
        if (typeof body.model !== 'string' || !body.model) throw new EngineError('bad_request', 'Name the model to test.');
        return models.test({ model: body.model, live: body.live === true });
      },
    },
    {
      method: 'POST', path: '/api/settings/model-key', limit: 4 * KB,
      handler: async ({ body }) => {
        if (body.key !== undefined && typeof body.key !== 'string') throw new EngineError('bad_request', 'The key must be text.');
        const { status, body: out } = await models.saveKey(body.key ?? '');
        return reply(status, out);
      },
    },
    { method: 'POST', path: '/api/suggest', limit: 16 * MB, stream: true, work: 'suggest', handler: suggestRoute(models) },
  ];
}
