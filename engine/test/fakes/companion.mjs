// A stand-in for the on-device companion program: "status" reports it ready, "respond" reads the
// request on standard input and writes the given answer (or runs the given shell lines).
import os from 'node:os';
import path from 'node:path';
import { promises as fs } from 'node:fs';

const quote = (text) => `'${String(text).replace(/'/g, `'\\''`)}'`;

export async function writeCompanion({ respond = 'ready', respondScript, status = '{"state":"ready","reason":"Apple Intelligence is on."}' } = {}) {
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), 'typestead-fm-'));
  const file = path.join(dir, 'typestead-fm');
  const answer = respondScript ?? `cat > /dev/null; printf '%s' ${quote(respond)}`;
  await fs.writeFile(file, `#!/bin/sh\ncase "$1" in\n  status) echo ${quote(status)};;\n  respond) ${answer};;\nesac\n`, { mode: 0o755 });
  return file;
}
