// The editorial column's issues. The column reads one essay at a time; later issues join this list.

export interface EditorialIssue {
  id: string;
  date: string;
  label: string;
  title: string;
  subtitle: string;
  paragraphs: readonly string[];
}

export const EDITORIAL_ISSUES: readonly EditorialIssue[] = [
  {
    id: 'opening-essay',
    date: '2026-05-03',
    label: 'opening essay',
    title: 'Two questions before the type',
    subtitle: 'where it goes, and what it sounds like',
    paragraphs: [
      'A typography teacher we admire opens his course the same way every time. Two questions before you place a single character on the page. Where is the type going. What does the message sound like. Most rookie work skips both. Most great work is built from them.',
      'Where is it going answers the role. Heading, sub, body. A heading wants stopping power. A body wants to disappear. A sub wants to do both for two seconds. Pick the role first and a hundred typefaces fall away before you have ever opened the menu.',
      "What does it sound like answers the tone. A horror movie poster wants letterforms with sharp terminals and dark contrast. A children's toy package wants soft bowls and a cheerful x-height. The rookie tries to make a neutral typeface emotional through tracking. The professional picks the typeface whose emotion already reads from across the room.",
      "The questionnaire in Typestead's Vision Chat asks both questions and then four more. Surface, intent, feeling, density, voice. Five answers and the agent has enough to walk into your library and return three picks that are not random. They are reasoned. The rationale cites what the answers told it. The user learns the model by reading the rationale.",
      'We are building this surface so the answers do more than narrow a search. They teach. Read an opsz callout once and the next time you choose a typeface for body copy you will look for the axis on your own. Read a paired-set rationale once and the next time you build a layout you will reach for two weights from one family before you reach for two clashing families. The tool learns you. The user learns the craft.',
      'That is the editorial premise. This is the first post of a series, each one anchored to one answer the agent gives. A reading every time you stop in. Slow is smooth, smooth is fast. The small repetition is how taste gets built. We will not rush it.',
    ],
  },
];

/** The issue a slug names; an unknown or missing slug opens the opening essay. */
export function issueForSlug(slug: string | null): EditorialIssue {
  const wanted = (slug ?? '').toLowerCase();
  return EDITORIAL_ISSUES.find((i) => i.id === wanted) ?? EDITORIAL_ISSUES[0];
}
