// The engine's log goes to standard output and standard error, which the shell points at
// engine.log. Secrets the engine holds are registered here and scrubbed from every line, whatever
// code wrote it. When the log is that file, it is kept under a size cap: past it, the file is
// copied to engine.log.1 and emptied in place (the shell holds it open, so renaming it would only
// move where the engine keeps writing).
import { fstatSync, statSync, fstat, copyFile, ftruncate } from 'node:fs';
import path from 'node:path';

const secrets = new Set();

export function registerSecret(value) {
  if (typeof value === 'string' && value.length >= 6) secrets.add(value);
}

export function forgetSecret(value) {
  secrets.delete(value);
}

// For a work thread that reads upstream answers on the engine's behalf and scrubs them the same way.
export function knownSecrets() {
  return [...secrets];
}

// extra: secrets known to the caller but not registered (a key being checked before it is kept).
export function scrub(text, extra = []) {
  let out = String(text);
  for (const s of [...secrets, ...extra]) if (typeof s === 'string' && s.length >= 6) out = out.split(s).join('[secret]');
  // Anything shaped like a bearer key is hidden even if it was never registered.
  return out.replace(/sk-or-[A-Za-z0-9_-]{6,}/g, 'sk-or-[secret]');
}

// held: lines written while the file is being copied wait here, so none lands between the copy
// and the emptying (where it would be lost) and the loop never waits for megabytes to be copied.
const rotation = { file: null, maxBytes: 0, sinceCheck: 0, checkEvery: 64 * 1024, busy: false, held: null };

// Called once at start-up with the data folder: the cap applies only when standard output really is
// <dataDir>/engine.log, never to a terminal or a pipe.
export function capLogFile(dataDir, maxBytes) {
  const file = path.join(dataDir, 'engine.log');
  try {
    const out = fstatSync(1);
    const onDisk = statSync(file);
    if (!out.isFile() || out.ino !== onDisk.ino || out.dev !== onDisk.dev) return false;
  } catch {
    return false;
  }
  // The size is looked at every so many bytes written, not on every line.
  Object.assign(rotation, { file, maxBytes, sinceCheck: 0, checkEvery: Math.min(64 * 1024, Math.ceil(maxBytes / 4)) });
  rotateIfFull();
  return true;
}

// A log that cannot be rotated keeps being written; the engine's work matters more.
function rotateIfFull() {
  rotation.sinceCheck = 0;
  if (rotation.busy) return;
  rotation.busy = true;
  const done = () => {
    const held = rotation.held ?? [];
    Object.assign(rotation, { busy: false, held: null });
    for (const [stream, line] of held) log.sink(stream, line);
  };
  fstat(1, (err, stat) => {
    if (err || stat.size < rotation.maxBytes) { done(); return; }
    rotation.held = [];
    copyFile(rotation.file, `${rotation.file}.1`, (copyErr) => {
      if (copyErr) done();
      else ftruncate(1, 0, done);
    });
  });
}

function write(stream, level, parts) {
  const text = parts.map((p) => (p instanceof Error ? `${p.name}: ${p.message}` : typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  const line = `${new Date().toISOString()} ${level} ${scrub(text)}\n`;
  if (rotation.held) { rotation.held.push([stream, line]); return; }
  log.sink(stream, line);
  if (rotation.file) {
    rotation.sinceCheck += line.length;
    if (rotation.sinceCheck >= rotation.checkEvery) rotateIfFull();
  }
}

export const log = {
  quiet: false,
  // Where lines go; tests replace it to read what the engine logged.
  sink: (stream, line) => stream.write(line),
  info(...parts) { if (!this.quiet) write(process.stdout, 'info', parts); },
  warn(...parts) { if (!this.quiet) write(process.stderr, 'warn', parts); },
  error(...parts) { write(process.stderr, 'error', parts); },
};
