// Settings of this build that the page reads; most can be overridden at build time through Vite's
// env. The feedback address cannot: the shell must agree with it, so both read one file.
import feedbackAddress from './feedback-address.json';

const env = (import.meta as { env?: Record<string, string | undefined> }).env ?? {};

/** Where feedback, crash and failure mails go; the shell reads the same file and opens mail links only to it. */
export const MAINTAINERS_EMAIL: string = feedbackAddress.feedback;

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

/** Where a student downloads the newest Linux archive by hand when an update does not install. */
export const UPDATE_FALLBACK_URL: string = env.VITE_TYPESTEAD_UPDATE_FALLBACK_URL || '';
