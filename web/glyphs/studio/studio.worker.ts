// Builds, checks and letters from the dials run here, off the page's thread, so drawing never waits for a font.
import { buildFontFromStudio, buildSketchedKit, type SketchKitInput } from '../build';
import { validateStudio } from '../checks/validateStudio';
import { fitDesign } from '../spacing';
import { generateLetters } from './regenerate';
import type { WorkRequest, WorkResponse } from './studioWork';

function run(request: WorkRequest): WorkResponse {
  switch (request.task) {
    case 'font': {
      const r = buildFontFromStudio(request.input);
      const kerning = r.kerning.filter((k) => k.value !== 0).map((k): [string, number] => [String.fromCodePoint(k.left, k.right), k.value]);
      const result = { bytes: r.bytes, filename: r.filename, glyphCount: r.glyphCount, skipped: r.skipped, skipReasons: r.skipReasons, family: r.metadata.typographicFamily ?? r.metadata.family, unitsPerEm: r.metadata.unitsPerEm ?? 1024, kerning };
      return { id: request.id, ok: true, task: 'font', result };
    }
    case 'kit': {
      const r = buildSketchedKit(request.input as SketchKitInput);
      return { id: request.id, ok: true, task: 'kit', result: { bytes: r.bytes, filename: r.filename, fontFilename: r.fontFilename, glyphCount: r.glyphCount, skipped: r.skipped } };
    }
    case 'check':
      return { id: request.id, ok: true, task: 'check', result: validateStudio(request.input.strokesByLetter) };
    case 'fit': {
      // Without the manual pairs and bearings: what "automatic" would give.
      const fit = fitDesign(request.input.strokesByLetter, request.input.params, request.input.spacing);
      const bearings = Object.fromEntries(Object.entries(fit.fits).map(([l, f]) => [l, { lsb: f.lsb, rsb: f.rsb }]));
      return { id: request.id, ok: true, task: 'fit', result: { bearings, kern: fit.autoKern } };
    }
    case 'generate':
      return { id: request.id, ok: true, task: 'generate', result: generateLetters(request.input.params, request.input.overrides, request.input.letters, request.input.source ?? null) };
  }
}

self.onmessage = (event: MessageEvent<WorkRequest>) => {
  const request = event.data;
  let response: WorkResponse;
  try {
    response = run(request);
  } catch (error) {
    response = { id: request.id, ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  const transfer = response.ok && (response.task === 'font' || response.task === 'kit') ? [response.result.bytes.buffer] : [];
  (self as unknown as Worker).postMessage(response, transfer as Transferable[]);
};
