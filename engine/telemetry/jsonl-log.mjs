// Append-only JSON-lines files with a size cap: when a file would grow past the cap it is
// renamed to .1 (the older .1 is dropped), so the folder never holds more than twice the cap.
import { promises as fs } from 'node:fs';
import path from 'node:path';

export function createJsonlLog(file, { maxBytes }) {
  let queue = Promise.resolve();
  async function append(record) {
    const line = `${JSON.stringify(record)}\n`;
    await fs.mkdir(path.dirname(file), { recursive: true });
    let size = 0;
    try { size = (await fs.stat(file)).size; } catch { /* first line */ }
    if (size > 0 && size + Buffer.byteLength(line) > maxBytes) await fs.rename(file, `${file}.1`);
    await fs.appendFile(file, line, { mode: 0o600 });
  }
  return {
    file,
    // Appends run one after another so rotation never races a write.
    append(record) {
      const next = queue.then(() => append(record));
      queue = next.catch(() => {});
      return next;
    },
  };
}
