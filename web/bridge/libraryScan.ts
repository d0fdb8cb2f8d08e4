// The native library scan as the page reads it. In the app window the shell answers
// "/library-scan" with one JSON record per line, scanned off its main thread; the page parses the
// lines as they arrive and gives the frame back between slices, so a library of tens of
// thousands of faces never holds the page for more than a few milliseconds at a time.
import type { Invoke } from './nativeFonts';
import { fetchFromShell, pageRoute, type ShellRoute } from './shellRoute';

export const LIBRARY_SCAN_ROUTE = '/library-scan';
/** Parsing stops for a frame once a slice has taken this long. */
const SLICE_MS = 6;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Parses newline-separated JSON records from a byte stream, yielding between slices. */
export async function readRecordLines(body: ReadableStream<Uint8Array>, now: () => number = () => performance.now()): Promise<unknown[]> {
  const records: unknown[] = [];
  const decoder = new TextDecoder();
  const reader = body.getReader();
  let pending = '';
  let sliceStart = now();
  const take = async (text: string) => {
    let from = 0;
    for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
      if (end > from) records.push(JSON.parse(text.slice(from, end)));
      from = end + 1;
      if (now() - sliceStart > SLICE_MS) {
        await nextTask();
        sliceStart = now();
      }
    }
    return text.slice(from);
  };
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pending = await take(pending + decoder.decode(value, { stream: true }));
  }
  pending = await take(pending + decoder.decode() + '\n');
  return records;
}

/** The raw scan records; rejects with the shell's text. */
export async function scanRecords(invoke: Invoke, route: ShellRoute = pageRoute()): Promise<unknown> {
  if (!route.servedByShell) return invoke('scan_fonts');
  const response = await fetchFromShell(route, LIBRARY_SCAN_ROUTE);
  if (!response.body) return [];
  return readRecordLines(response.body);
}
