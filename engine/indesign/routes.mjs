// Endpoints of the InDesign bridge.
import { reply, KB } from '../http/router.mjs';

export function indesignRoutes(indesign) {
  const at = () => new Date().toISOString();
  return [
    { method: 'GET', path: '/api/indesign/status', handler: () => indesign.status() },
    { method: 'GET', path: '/api/indesign/inspect', handler: async () => ({ ...(await indesign.inspect()), at: at() }) },
    {
      method: 'POST', path: '/api/indesign/launch', limit: 1 * KB,
      handler: async () => {
        const r = await indesign.launch();
        return r.ok ? r : reply(409, { ...r, error: r.error ?? 'launch_failed', message: r.reason });
      },
    },
    { method: 'POST', path: '/api/indesign/authorize', limit: 1 * KB, handler: () => indesign.authorize() },
  ];
}
