// Endpoints of the glyph-design assistant.
import { KB, MB, EncodedJson } from '../http/router.mjs';
import { createGlyphAssistant } from './assistant.mjs';

export function glyphRoutes({ models }) {
  const assistant = createGlyphAssistant({ models });
  return [
    { method: 'GET', path: '/api/glyph-design/status', handler: () => assistant.status() },
    { method: 'POST', path: '/api/glyph-design', limit: 64 * KB, handler: ({ body, signal }) => assistant.design(body, signal) },
    // Refined on a work thread; the answer comes back encoded.
    { method: 'POST', path: '/api/sketch-refine', limit: 4 * MB, work: 'sketch-refine', handler: ({ body }) => new EncodedJson(body) },
  ];
}
