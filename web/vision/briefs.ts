// The briefs the chat sends besides what the user types: examples, shortcuts, and the colour
// context from the colour lab.
import { colorFacts, displayRatio } from '../color';
import type { Intent } from '../ai/suggest';

export interface ExampleBrief {
  id: string;
  label: string;
  intent: Intent;
  subtitle: string;
  prompt: string;
}

export const EXAMPLE_BRIEFS: readonly ExampleBrief[] = [
  {
    id: 'tech-ui',
    label: 'tech UI',
    intent: 'read',
    subtitle: 'a productivity app, dashboards and dense data tables',
    prompt:
      'Building a B2B analytics dashboard for an engineering team. Dense tables, charts, sidebar nav, modals. Body copy is short labels and numbers. The product is opinionated and serious; the user is a senior engineer who skims. The typeface needs to be honest, neutral, dense, and legible at 13–15px. Suggest one body face, one display face for headers, and one mono for inline code. Argue from the brief; do not pick clichés.',
  },
  {
    id: 'fashion-magazine',
    label: 'fashion editorial',
    intent: 'read',
    subtitle: 'spring issue, magazine spread, Italian heritage',
    prompt:
      "Cover story for an Italian fashion quarterly's spring issue. The piece is a 12-page profile of a sculptor who works in marble. The voice is confident, slow, literary. Long paragraphs, generous leading, oversized pull quotes set in italic. The body deserves a transitional or modern serif with quiet authority. The display face for the headline wants high contrast, fashion-magazine sharpness. Don't reach for Helvetica. Don't reach for Bodoni Italic. Find me something that reads as old money without being a cliché.",
  },
  {
    id: 'punk-zine',
    label: 'punk zine',
    intent: 'stop',
    subtitle: 'Kathleen Hanna 1992, ink-stained xerox energy',
    prompt:
      'Cover for a riot grrrl zine, summer 1992 energy. Ransom-note typography, ink stains, photocopied texture. The typeface should fight back against legibility for stopping power. I want a heavy display face that reads as urgent and ugly-on-purpose, plus a smaller secondary face that picks up the same anger. This is a reader who decides in 0.4 seconds whether to pick the zine up. Make it impossible to ignore.',
  },
];

export interface PresetBrief {
  brief: string;
  displayText: string;
  intent: Intent;
}

export const STUCK_BRIEF: PresetBrief = {
  brief:
    "I'm stuck. Pick one safe typeface from my library that pairs with itself in two weights for a heading + body system. Return a paired suggestion: heading weight bolder, body weight lighter, both from the same family. Cite that this is the two-weights-from-one-family safe path so the user understands why it works.",
  displayText: "I'm stuck. Pick one safe typeface from my library that pairs with itself in two weights, heading and body.",
  intent: 'read',
};

export const WHAT_FONT_BRIEF: PresetBrief = {
  brief:
    "What font is shown in this image? Identify it precisely with full family name and style. Cite specific letterforms you can see (terminals, x-height, contrast, weight, axis cues). If you are not sure, say so and propose two or three close candidates from the user's library.",
  displayText: 'What font is shown in this image?',
  intent: 'read',
};

/** The colour lab's colour, described for the model after a blank line; the brief unchanged for a colour that does not parse. */
export function withColorContext(brief: string, hex: string | null | undefined): string {
  if (!hex) return brief;
  const facts = colorFacts(hex, '#ffffff');
  if (!facts) return brief;
  const ratio = displayRatio(facts.ratio);
  return `${brief}\n\n[Color from Typestead's color lab: ${facts.hex}, hue ${facts.hue} degrees, saturation ${facts.saturation}%, value L* ${facts.value}, ${ratio}:1 against white paper. Weigh how each pick carries type set in this color: stroke weight and contrast at the sizes the user names, and the mood the pairing makes. Do not choose or change colors for them.]`;
}
