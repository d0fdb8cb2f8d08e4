// Pictures stay on the work thread that read them. A picture of megabytes copied to the thread
// that answers requests, and from there into the request sent upstream, holds that thread up for
// as long as the copies take; so the work thread keeps it, and the handler gets a stand-in text
// instead: the picture's first characters, so a check of its kind ("data:image/png;base64,")
// reads the same, then a marker no request can guess. The upstream request is written on the
// work thread, with the picture's bytes put back where its stand-in stands.
import { randomBytes } from 'node:crypto';

// Shorter texts travel as they are: copying them costs less than keeping track of them.
export const HOLD_FROM = 64 * 1024;
const KEPT_START = 64;

const nonce = randomBytes(9).toString('base64url');
let count = 0;

// A store of held texts for one request.
export function createHeld() {
  const entries = new Map(); // stand-in → { text, json, bytes }
  return {
    get size() { return entries.size; },
    // The stand-in for text, or text itself when it is short or not a text.
    hold(text) {
      if (typeof text !== 'string' || text.length < HOLD_FROM) return text;
      const standIn = `${text.slice(0, KEPT_START)}\u0000held:${nonce}:${++count}\u0000`;
      entries.set(standIn, { text, json: JSON.stringify(standIn), bytes: null });
      return standIn;
    },
    // The JSON text of value as UTF-8 bytes, each stand-in replaced by its text.
    encode(value) {
      let pieces = [JSON.stringify(value)];
      for (const entry of entries.values()) {
        pieces = pieces.flatMap((piece) => {
          if (typeof piece !== 'string' || !piece.includes(entry.json)) return [piece];
          // The held text as JSON is made once, however many upstream requests carry it.
          entry.bytes ??= Buffer.from(JSON.stringify(entry.text));
          return piece.split(entry.json).flatMap((part, i) => (i === 0 ? [part] : [entry.bytes, part]));
        });
      }
      return Buffer.concat(pieces.map((piece) => (typeof piece === 'string' ? Buffer.from(piece) : piece)));
    },
  };
}
