// Settings come from the environment the shell starts the engine with. Upstream addresses have
// working defaults; tests point them at fakes on loopback.
import path from 'node:path';
import os from 'node:os';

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
    localModelUrl: trimSlash(env.TYPESTEAD_LOCAL_MODEL_URL || ''),
    localModelName: env.TYPESTEAD_LOCAL_MODEL_NAME || 'default',
    collectorUrl: env.TYPESTEAD_COLLECTOR_URL || '',
    keyring: env.TYPESTEAD_KEYRING === 'off' ? 'off' : 'auto',
    modelsFile: env.TYPESTEAD_MODELS_FILE || '',
  };
}

function trimSlash(s) {
  return s.replace(/\/+$/, '');
}
