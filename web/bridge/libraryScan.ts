// The native library scan as the page reads it. In the app window the shell answers
// "/library-scan" with one JSON record per line, scanned off its main thread; the page parses the
// lines as they arrive, turning each into what the caller keeps as it goes, and gives the frame
// back between slices, so a library of tens of thousands of faces never holds the page for more
// than a few milliseconds at a time.
import type { Invoke } from './nativeFonts';
import { fetchFromShell, pageRoute, type ShellRoute } from './shellRoute';

export const LIBRARY_SCAN_ROUTE = '/library-scan';
/** Parsing stops for a frame once a slice has taken this long. */
const SLICE_MS = 6;
/**
 * Bytes decoded at a time. WebKit hands over the body in chunks of megabytes, and decoding one
 * whole would hold the frame before any slice could end.
 */
const PIECE_BYTES = 64 * 1024;

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Parses newline-separated JSON records from a byte stream, yielding between slices. Each record
 * goes through `keep` inside the slice that parsed it, so turning thousands of records into the
 * page's own objects is spread over the frames too.
 */
export async function readRecordLines<T = unknown>(
  body: ReadableStream<Uint8Array>,
  keep: (record: unknown) => T = (record) => record as T,
  now: () => number = () => performance.now(),
): Promise<T[]> {
  const records: T[] = [];
  const decoder = new TextDecoder();
  const reader = body.getReader();
  let pending = '';
  let sliceStart = now();
  const take = async (text: string) => {
    let from = 0;
    for (let end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', from)) {
      if (end > from) records.push(keep(JSON.parse(text.slice(from, end))));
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
    for (let at = 0; at < value.length; at += PIECE_BYTES) {
      pending = await take(pending + decoder.decode(value.subarray(at, at + PIECE_BYTES), { stream: true }));
    }
  }
  pending = await take(pending + decoder.decode() + '\n');
  return records;
}

/** The scan's records, each through `keep`; rejects with the shell's text. */
export async function scanRecords<T = unknown>(
  invoke: Invoke,
  route: ShellRoute = pageRoute(),
  keep: (record: unknown) => T = (record) => record as T,
): Promise<T[]> {
  if (!route.servedByShell) {
    const records = await invoke('scan_fonts');
    if (!Array.isArray(records)) throw new Error('The font scan answered with something other than a list.');
    return records.map(keep);
  }
  const response = await fetchFromShell(route, LIBRARY_SCAN_ROUTE);
  if (!response.body) return [];
  return readRecordLines(response.body, keep);
}
