// Endpoints of the Google Fonts proxy.
import { sendBytes } from '../http/respond.mjs';
import { EngineError } from '../errors.mjs';
import { createGoogleFonts } from './google.mjs';

export function googleFontRoutes(config, work) {
  const google = createGoogleFonts(config, work);
  return [
    {
      method: 'GET', path: '/api/google-fonts/catalog',
      handler: async ({ res, cors, signal }) => {
        const { body, source } = await google.catalog(signal);
        sendBytes(res, 200, body, 'application/json; charset=utf-8', { ...cors, 'x-typestead-source': source, 'cache-control': 'no-store' });
      },
    },
    {
      method: 'GET', path: '/api/google-fonts/blob',
      handler: async ({ res, cors, query, signal }) => {
        const family = query.get('family') ?? '';
        const variant = query.get('variant') ?? 'regular';
        if (!family) throw new EngineError('bad_request', 'Name the family to load.');
        const { body, type, source } = await google.font(family, variant, signal);
        sendBytes(res, 200, body, type, { ...cors, 'x-typestead-source': source, 'cache-control': 'private, max-age=86400' });
      },
    },
  ];
}
