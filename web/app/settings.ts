// Settings of this build that the page reads; each can be overridden at build time through Vite's env.

const env = (import.meta as { env?: Record<string, string | undefined> }).env ?? {};

/** Where feedback, crash and failure mails go. */
export const MAINTAINERS_EMAIL = env.VITE_TYPESTEAD_FEEDBACK_EMAIL || 'feedback@typestead.app';

/** Opening line of every mail the page drafts. */
export const MAIL_GREETING = 'Hi Typestead team,';

/** Host of the web font stylesheet service used for catalogue faces. */
export const GOOGLE_FONTS_CSS_HOST = env.VITE_TYPESTEAD_FONTS_CSS_HOST || 'https://fonts.googleapis.com';

/** OpenRouter pages the key panel links to. */
export const OPENROUTER_HOME_URL = env.VITE_TYPESTEAD_OPENROUTER_HOME || 'https://openrouter.ai';
export const OPENROUTER_KEYS_URL = env.VITE_TYPESTEAD_OPENROUTER_KEYS || 'https://openrouter.ai/settings/keys';
export const OPENROUTER_CREDITS_URL = env.VITE_TYPESTEAD_OPENROUTER_CREDITS || 'https://openrouter.ai/settings/credits';
/** Every OpenRouter key begins with this. */
export const OPENROUTER_KEY_PREFIX = 'sk-or-v1-';

/** The web font catalogue's search page; the family name is appended. */
export const GOOGLE_FONTS_SEARCH_URL = env.VITE_TYPESTEAD_FONTS_SEARCH || 'https://fonts.google.com/?query=';
