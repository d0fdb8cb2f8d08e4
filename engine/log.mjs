// The engine's log goes to standard output and standard error, which the shell points at
// engine.log. Secrets the engine holds are registered here and scrubbed from every line, whatever
// code wrote it. When the log is that file, it is kept under a size cap: past it, the file is
// copied to engine.log.1 and emptied in place (the shell holds it open, so it cannot be renamed).
import { fstatSync, statSync, copyFileSync, ftruncateSync } from 'node:fs';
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

const rotation = { file: null, maxBytes: 0, sinceCheck: 0, checkEvery: 64 * 1024 };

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

function rotateIfFull() {
  rotation.sinceCheck = 0;
  try {
    if (fstatSync(1).size < rotation.maxBytes) return;
    copyFileSync(rotation.file, `${rotation.file}.1`);
    ftruncateSync(1, 0);
  } catch {
    // A log that cannot be rotated keeps being written; the engine's work matters more.
  }
}

function write(stream, level, parts) {
  const text = parts.map((p) => (p instanceof Error ? `${p.name}: ${p.message}` : typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  const line = `${new Date().toISOString()} ${level} ${scrub(text)}\n`;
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
