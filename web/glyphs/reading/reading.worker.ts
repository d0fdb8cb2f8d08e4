// The typeface reader's worker: parse, read, measure, seed.
import { measureToDials } from '../letters/seed';
import { presetForClassification, refinePresetByMeasure } from '../letters/presets';
import { readTypefaceBytes } from './fromBytes';
import type { ReadingRequest, ReadingResponse } from './readingWork';

self.onmessage = async (event: MessageEvent<ReadingRequest>) => {
  const request = event.data;
  let response: ReadingResponse;
  try {
    const outcome = await readTypefaceBytes(request.bytes, request.family, request.letters);
    if (outcome.state === 'failed') response = { id: request.id, ok: false, reason: outcome.reason };
    else {
      const preset = refinePresetByMeasure(presetForClassification(request.classification), outcome.source.reading);
      const { params, measured } = measureToDials(preset, outcome.source.reading);
      const guessed = ['stress', 'apertures', 'roundness'].filter((n) => n !== 'stress' || !measured.includes('stress'));
      response = { id: request.id, ok: true, source: outcome.source, seed: params, measured, guessed };
    }
  } catch (error) {
    response = { id: request.id, ok: false, reason: error instanceof Error ? error.message : String(error) };
  }
  (self as unknown as Worker).postMessage(response);
};
