// The words sent to the model for a typeface suggestion.
import { PICKS_MARKER } from './picks.mjs';

const MAX_FAMILIES = 400;

export function libraryDigest(families, brief) {
  const words = new Set(String(brief).toLowerCase().split(/[^a-z0-9]+/).filter((w) => w.length > 3));
  const all = [...families.values()];
  const named = new Set(all.filter((f) => f.family.toLowerCase().split(/\s+/).some((w) => words.has(w))));
  const rest = all.filter((f) => !named.has(f)).sort((a, b) => a.family.localeCompare(b.family));
  const chosen = [...named, ...rest].slice(0, MAX_FAMILIES);
  const lines = chosen.map((f) => `- ${f.family}${f.styles.length ? ` (${f.styles.slice(0, 8).join(', ')}${f.styles.length > 8 ? ', …' : ''})` : ''}`);
  const more = all.length - chosen.length;
  return lines.join('\n') + (more > 0 ? `\n(and ${more} more families not listed)` : '');
}

// digest: the library as libraryDigest() lists it.
export function suggestMessages({ brief, intent, digest, image }) {
  const system = [
    'You are the typography mentor inside Typestead, a type studio for design students.',
    'Read the brief (and the picture, when there is one) and choose typefaces from the user\'s library.',
    intent === 'stop'
      ? 'Intent: stop first. The type should arrest the eye; expressive display faces are welcome.'
      : 'Intent: read first. The type should disappear so the words land; legibility comes first.',
    'Write your reasoning for the user first: plain prose, under 180 words, no headings, no lists of more than three items. Name the letterform features you are weighing (x-height, contrast, apertures, terminals, width).',
    `Then write a line that begins with ${PICKS_MARKER} followed by JSON only, in this shape:`,
    '{"suggestions":[{"family":"<exact family name>","style":"<one of its styles>","reason":"<one sentence>","role":"heading|body|solo","tracking":0.0,"leading":1.2,"axis_hints":{"wght":400}}]}',
    'Give three suggestions. Prefer the library and copy its family names exactly. tracking is in em (for example -0.01 or 0.05); leading is a multiple of the size; axis_hints only for variable axes, or {}.',
    'When the brief asks for a face outside the library, or one fits clearly better, you may suggest it by its exact published family name; the user can look for it.',
  ].join('\n');
  const text = `Brief:\n${brief || '(no words, only a picture)'}\n\nThe user's library:\n${digest || '(empty)'}`;
  const content = image ? [{ type: 'text', text }, { type: 'image_url', image_url: { url: image } }] : text;
  return [{ role: 'system', content: system }, { role: 'user', content }];
}
