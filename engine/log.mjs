// The engine's log goes to standard output, which the shell points at engine.log. Secrets the
// engine holds are registered here and scrubbed from every line, whatever code wrote it.
const secrets = new Set();

export function registerSecret(value) {
  if (typeof value === 'string' && value.length >= 6) secrets.add(value);
}

export function forgetSecret(value) {
  secrets.delete(value);
}

export function scrub(text) {
  let out = String(text);
  for (const s of secrets) out = out.split(s).join('[secret]');
  // Anything shaped like a bearer key is hidden even if it was never registered.
  return out.replace(/sk-or-[A-Za-z0-9_-]{6,}/g, 'sk-or-[secret]');
}

function write(stream, level, parts) {
  const text = parts.map((p) => (p instanceof Error ? `${p.name}: ${p.message}` : typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  stream.write(`${new Date().toISOString()} ${level} ${scrub(text)}\n`);
}

export const log = {
  quiet: false,
  info(...parts) { if (!this.quiet) write(process.stdout, 'info', parts); },
  warn(...parts) { if (!this.quiet) write(process.stderr, 'warn', parts); },
  error(...parts) { write(process.stderr, 'error', parts); },
};
