// Settings come from the environment the shell starts the engine with. Upstream addresses have
// working defaults; tests point them at fakes on loopback.
import path from 'node:path';
import os from 'node:os';
import { readFileSync } from 'node:fs';

export function readConfig(env = process.env) {
  const dataDir = env.TYPESTEAD_DATA_DIR || path.join(os.homedir(), '.local', 'share', 'app.typestead.student');
  return {
    port: Number(env.PORT),
    token: env.TYPESTEAD_API_TOKEN || '',
    dataDir,
    edition: env.TYPESTEAD_EDITION || 'full',
    fmBin: env.TYPESTEAD_FM_BIN || '',
    production: env.NODE_ENV === 'production',
    openrouterUrl: trimSlash(env.TYPESTEAD_OPENROUTER_URL || 'https://openrouter.ai/api/v1'),
    googleFontsMetadataUrl: env.TYPESTEAD_GOOGLE_FONTS_METADATA_URL || 'https://fonts.google.com/metadata/fonts',
    googleFontsCssUrl: env.TYPESTEAD_GOOGLE_FONTS_CSS_URL || 'https://fonts.googleapis.com/css2',
    // Where the font files the stylesheets name may come from (space-separated origins).
    googleFontsFileOrigins: (env.TYPESTEAD_GOOGLE_FONTS_FILE_ORIGINS || 'https://fonts.gstatic.com').split(/[\s,]+/).filter(Boolean),
    localModelUrl: trimSlash(env.TYPESTEAD_LOCAL_MODEL_URL || ''),
    localModelName: env.TYPESTEAD_LOCAL_MODEL_NAME || 'default',
    collectorUrl: env.TYPESTEAD_COLLECTOR_URL || '',
    keyring: env.TYPESTEAD_KEYRING === 'off' ? 'off' : 'auto',
    modelsFile: env.TYPESTEAD_MODELS_FILE || '',
    logMaxBytes: Number(env.TYPESTEAD_LOG_MAX_BYTES) > 0 ? Number(env.TYPESTEAD_LOG_MAX_BYTES) : 4 * 1024 * 1024,
  };
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]']);

export function isLoopbackUrl(text) {
  try {
    const url = new URL(text);
    return (url.protocol === 'http:' || url.protocol === 'https:') && LOOPBACK_HOSTS.has(url.hostname);
  } catch {
    return false;
  }
}

// A desktop launch has no shell environment to set, so the local model server can also be named
// in <data folder>/local-model.json: {"url": "http://127.0.0.1:8080/v1", "name": "llama-local"}.
// Only loopback addresses are taken from the file. The environment, when set, wins.
export function localModelFromFile(dataDir) {
  const file = path.join(dataDir, 'local-model.json');
  let json;
  try {
    json = JSON.parse(readFileSync(file, 'utf8'));
  } catch (err) {
    return err.code === 'ENOENT' ? null : { problem: `${file} is not valid JSON: ${err.message}` };
  }
  const url = typeof json?.url === 'string' ? trimSlash(json.url.trim()) : '';
  if (!isLoopbackUrl(url)) return { problem: `${file} names ${url || 'no address'}; only a server on this computer (127.0.0.1, localhost) can be the local model.` };
  return { url, name: typeof json.name === 'string' && json.name.trim() ? json.name.trim() : 'default' };
}

function trimSlash(s) {
  return s.replace(/\/+$/, '');
}
