// Who may talk to the engine: the shell's own page and the development server, on the loopback
// address the engine listens on, with the token the shell handed out. Other web pages on the
// machine (and DNS-rebinding tricks that make them look local) are turned away here.
import { timingSafeEqual, createHash } from 'node:crypto';

export const ALLOWED_ORIGINS = new Set([
  'typestead-ui://localhost',
  'http://localhost:5175',
  'http://127.0.0.1:5175',
]);

export function originAllowed(origin) {
  return origin === undefined || ALLOWED_ORIGINS.has(origin);
}

// The development server's proxy rewrites Host to the engine's own address, so only ours passes.
export function hostAllowed(host, port) {
  if (typeof host !== 'string') return false;
  const h = host.toLowerCase();
  return h === `127.0.0.1:${port}` || h === `localhost:${port}`;
}

// Hashing both sides first gives equal lengths, so the comparison takes the same time whatever
// the caller sent.
const digest = (s) => createHash('sha256').update(s).digest();
let expectedDigest = { token: null, digest: null };

export function tokenMatches(expected, given) {
  if (typeof given !== 'string' || !expected) return false;
  if (expectedDigest.token !== expected) expectedDigest = { token: expected, digest: digest(expected) };
  return timingSafeEqual(expectedDigest.digest, digest(given));
}

export function corsHeaders(origin) {
  if (!origin || !ALLOWED_ORIGINS.has(origin)) return {};
  // The page sends crash reports and usage events with credentials included; the browser reads
  // the answer only when credentials are allowed for that exact origin (never with "*").
  return { 'access-control-allow-origin': origin, 'access-control-allow-credentials': 'true', vary: 'Origin' };
}

export function preflightHeaders(origin) {
  return {
    ...corsHeaders(origin),
    'access-control-allow-methods': 'GET, POST, OPTIONS',
    'access-control-allow-headers': 'content-type, x-typestead-token',
    'access-control-max-age': '600',
  };
}
