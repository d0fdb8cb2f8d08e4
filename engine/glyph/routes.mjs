// Endpoints of the glyph-design assistant.
import { KB, MB } from '../http/router.mjs';
import { createGlyphAssistant } from './assistant.mjs';
import { refineSketch } from './sketch-refine.mjs';

export function glyphRoutes({ models }) {
  const assistant = createGlyphAssistant({ models });
  return [
    { method: 'GET', path: '/api/glyph-design/status', handler: () => assistant.status() },
    { method: 'POST', path: '/api/glyph-design', limit: 64 * KB, handler: ({ body, signal }) => assistant.design(body, signal) },
    { method: 'POST', path: '/api/sketch-refine', limit: 4 * MB, handler: ({ body }) => refineSketch(body) },
  ];
}
