// Joining run-time words into sentences without doubling their punctuation.

/** The text with one closing full stop, unless it already ends in ".", "!", "?" or "…". */
export function endSentence(text: string): string {
  const t = text.trim();
  if (!t) return '';
  return /[.!?…]$/.test(t) ? t : `${t}.`;
}

/** The text without a closing full stop, for words that continue after it. */
export function withoutFinalStop(text: string): string {
  return text.trim().replace(/\.+$/, '');
}
