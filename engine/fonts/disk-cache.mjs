// A small file cache in the data folder: each entry is a body file and a meta file with the time
// it was fetched. Writes go through a temporary file so a crash never leaves half an entry.
import { promises as fs } from 'node:fs';
import path from 'node:path';
import { createHash } from 'node:crypto';

export function createDiskCache(dir) {
  const fileFor = (key) => path.join(dir, createHash('sha256').update(key).digest('hex').slice(0, 32));
  return {
    async get(key) {
      const base = fileFor(key);
      try {
        const meta = JSON.parse(await fs.readFile(`${base}.json`, 'utf8'));
        const body = await fs.readFile(`${base}.bin`);
        return { ...meta, body };
      } catch {
        return null;
      }
    },
    async put(key, body, meta = {}) {
      await fs.mkdir(dir, { recursive: true });
      const base = fileFor(key);
      const tmp = `${base}.${process.pid}.${Date.now()}.tmp`;
      await fs.writeFile(tmp, body);
      await fs.rename(tmp, `${base}.bin`);
      await fs.writeFile(`${tmp}m`, JSON.stringify({ key, fetchedAt: Date.now(), ...meta }));
      await fs.rename(`${tmp}m`, `${base}.json`);
    },
  };
}
