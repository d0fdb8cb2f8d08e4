// Drafts of the mails the page offers when a report cannot or should not go to the server.
import { MAIL_GREETING, MAINTAINERS_EMAIL } from '../app/settings';
import { formatAction, type Action } from './actions';
import type { ReportedError } from './reports';

/** Percent-encodes everything but letters, digits and "-._~", so the link survives any mail handler. */
function strictEncode(text: string): string {
  return encodeURIComponent(text).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

export function mailtoUrl(subject: string, lines: readonly string[], to = MAINTAINERS_EMAIL): string {
  return `mailto:${to}?subject=${strictEncode(subject)}&body=${strictEncode(lines.join('\n'))}`;
}

export interface FeedbackContext {
  url: string;
  userAgent: string;
  font?: { family: string; style: string; postscriptName: string };
}

export function feedbackMail(ctx: FeedbackContext): string {
  const lines = [MAIL_GREETING, '', "Here's what happened:", '', '', '', 'context (auto-filled)', `URL: ${ctx.url}`];
  if (ctx.font) {
    lines.push(`Picked typeface: ${ctx.font.family} ${ctx.font.style}`, `PostScript: ${ctx.font.postscriptName}`);
  }
  lines.push(`User-Agent: ${ctx.userAgent}`, '', '(if a screenshot helps, please paste it after sending. Mail will let you drag one in.)');
  return mailtoUrl('Typestead · feedback', lines);
}

export interface CrashMailContext {
  error: ReportedError;
  survey: string;
  when: Date;
  version: string;
  route: string;
  actions: readonly Action[];
}

export function crashMail(ctx: CrashMailContext): string {
  const { error } = ctx;
  const lines = [
    'Typestead crash report',
    '',
    `When: ${ctx.when.toISOString()}`,
    `Version: ${ctx.version}`,
    `Where: ${ctx.route || '/'}`,
    '',
    'What I was trying to do:',
    ctx.survey.trim() || '(not specified)',
    '',
    'Error:',
    `${error.name}: ${error.message}`,
    '',
    'Stack:',
    error.stack || '(no stack)',
  ];
  if (error.componentStack) lines.push('', 'Component stack:', error.componentStack);
  lines.push('', 'Last 10 actions:', ...ctx.actions.slice(-10).map(formatAction));
  return mailtoUrl(`Typestead crash · ${error.name || 'unknown'}`, lines);
}

export const FAILURE_LABELS = {
  'install-failure': 'install failed',
  'kit-failure': 'kit failed',
  'export-failure': 'export failed',
} as const;

export interface FailureMailContext {
  label: string;
  font: { family: string; style: string; postscriptName: string; source?: string };
  survey: string;
  message: string;
  userAgent: string;
  route: string;
}

export function failureMail(ctx: FailureMailContext): string {
  const lines = [
    MAIL_GREETING,
    '',
    `${ctx.label} for: ${ctx.font.family} ${ctx.font.style}`,
    `PostScript: ${ctx.font.postscriptName}`,
    `Source: ${ctx.font.source ?? ''}`,
    '',
    'What I was trying to do:',
    ctx.survey.trim() || '(not specified)',
    '',
    'Error:',
    ctx.message,
    '',
    'context (auto-filled)',
    `User-Agent: ${ctx.userAgent}`,
    `Route: ${ctx.route}`,
  ];
  return mailtoUrl(`Typestead · ${ctx.label} · ${ctx.font.family}`, lines);
}
