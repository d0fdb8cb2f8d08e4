// File names, the issue number and the headline lines of the rendered images.

export function familySlug(family: string): string {
  return family.replace(/[^A-Za-z0-9]+/g, '-').toLowerCase();
}

export function textSlug(text: string): string {
  const slug = (text || 'wordmark')
    .replace(/[^A-Za-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .toLowerCase()
    .slice(0, 40);
  return slug || 'wordmark';
}

export type ImageKind = 'specimen' | 'specimen-2up' | 'poster' | 'spread' | 'screen';

export function imageFileName(family: string, kind: ImageKind): string {
  return `typestead-${familySlug(family)}-${kind}.png`;
}

export function wordmarkFileName(family: string, text: string, transparent: boolean): string {
  return `typestead-${familySlug(family)}-${textSlug(text)}-${transparent ? 'cutout' : 'paper'}.png`;
}

/** A stable two-digit issue number from the family name (1–99). */
export function issueNumber(family: string): string {
  let h = 5381;
  for (const ch of family) h = (Math.imul(h, 33) + ch.charCodeAt(0)) | 0;
  return String((Math.abs(h) % 99) + 1).padStart(2, '0');
}

/** Lines of a headline: "|" breaks; a line of more than two words splits at its middle word. */
export function headlineLines(headline: string): string[] {
  return headline.split(/\||\n/).flatMap((line) => {
    const words = line.trim().split(/\s+/).filter(Boolean);
    if (words.length <= 2) return [words.join(' ')];
    const half = Math.ceil(words.length / 2);
    return [words.slice(0, half).join(' '), words.slice(half).join(' ')];
  });
}
