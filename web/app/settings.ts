// Settings of this build that the page reads; each can be overridden at build time through Vite's env.

const env = (import.meta as { env?: Record<string, string | undefined> }).env ?? {};

/** Where feedback, crash and failure mails go. */
export const MAINTAINERS_EMAIL = env.VITE_TYPESTEAD_FEEDBACK_EMAIL || 'feedback@typestead.app';

/** Opening line of every mail the page drafts. */
export const MAIL_GREETING = 'Hi Typestead team,';

/** Host of the web font stylesheet service used for catalogue faces. */
export const GOOGLE_FONTS_CSS_HOST = env.VITE_TYPESTEAD_FONTS_CSS_HOST || 'https://fonts.googleapis.com';
