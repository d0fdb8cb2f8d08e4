// Font personality: what each classification says before a word is read, and an ear test of faces.
import { EyeTest, type EyeRound } from './EyeTest';
import { useWebFace } from './useWebFace';

interface Card {
  classification: string;
  family: string;
  variant?: string;
  fallback: string;
  moods: string;
  description: string;
  sample: string;
}

const CARDS: readonly Card[] = [
  {
    classification: 'old-style serif',
    family: 'EB Garamond',
    fallback: 'serif',
    moods: 'tradition · authority · permanence',
    description: 'Diagonal stress and bracketed serifs from the pen. It sounds like a book that expects to be kept.',
    sample: 'Established in the year of our founding.',
  },
  {
    classification: 'didone',
    family: 'Bodoni Moda',
    fallback: 'serif',
    moods: 'luxury · elegance · precision',
    description: 'Hairlines against heavy stems. It needs size and good paper, and it tells you the price before you ask.',
    sample: 'The autumn collection, by appointment.',
  },
  {
    classification: 'slab serif',
    family: 'Roboto Slab',
    fallback: 'serif',
    moods: 'sturdy · direct · workmanlike',
    description: 'Square, heavy serifs that survive rough printing. Honest, a little loud, never fragile.',
    sample: 'Built to carry the load.',
  },
  {
    classification: 'neo-grotesque sans',
    family: 'Inter',
    fallback: 'sans-serif',
    moods: 'modern · efficient · neutral',
    description: 'Even strokes and closed apertures. It steps back so the information can speak.',
    sample: 'Platform 4. Departures every ten minutes.',
  },
  {
    classification: 'geometric sans',
    family: 'Jost',
    fallback: 'sans-serif',
    moods: 'clean · optimistic · designed',
    description: 'Circles, triangles and straight lines. It promises order and a bright future.',
    sample: 'Simple things, made well.',
  },
  {
    classification: 'script',
    family: 'Dancing Script',
    fallback: 'cursive',
    moods: 'personal · warm · informal',
    description: 'Joined letters from a quick hand. It sounds like someone wrote to you, and it tires the eye in long text.',
    sample: 'Thank you for coming.',
  },
];

const LINES: ReadonlyArray<{ line: string; right: number; wrong: [number, number]; why: string }> = [
  { line: 'Fine jewellery since 1887.', right: 1, wrong: [2, 5], why: 'High contrast and hairline serifs read as luxury before the words do.' },
  { line: 'Track 9 closes in two minutes.', right: 3, wrong: [0, 5], why: 'Wayfinding wants the neutral, even sans: nothing should slow the eye.' },
  { line: 'Love, Grandma.', right: 5, wrong: [3, 2], why: 'A handwritten line sounds personal; a sans or a slab sounds like a form letter.' },
];

function useFace(card: Card) {
  const { face, state } = useWebFace(card.family, card.variant ?? '400', card.fallback);
  return { css: state === 'failed' ? card.fallback : face.css, state };
}

function Voice({ card, text, size = 28 }: { card: Card; text: string; size?: number }) {
  const { css, state } = useFace(card);
  return (
    <>
      <span style={{ fontFamily: css, fontSize: size, display: 'block' }}>{text}</span>
      <span className="label">{state === 'ready' ? `${card.classification} · ${card.family}` : card.classification}</span>
    </>
  );
}

const rounds: EyeRound[] = LINES.map(({ line, right, wrong, why }) => ({
  prompt: <p>&ldquo;{line}&rdquo; Which face is saying it?</p>,
  choices: [right, ...wrong].map((i, k) => ({
    key: CARDS[i].classification,
    right: k === 0,
    explanation: k === 0 ? why : `${CARDS[i].moods}: the wrong voice for this line`,
    content: <Voice card={CARDS[i]} text={line} size={24} />,
  })),
}));

export function PersonalityPrimer() {
  return (
    <div>
      <p className="reading-paragraph">
        Before anyone reads a word, the letters have already spoken. Readers sort typefaces into families of feeling learned from
        every book, sign and label they have seen. Knowing what a classification usually says lets you choose it on purpose, or
        work against it on purpose.
      </p>
      <div className="personality-cards">
        {CARDS.map((card) => (
          <section key={card.classification} className="personality-card" aria-label={card.classification}>
            <p className="label">{card.classification}</p>
            <Voice card={card} text="Aa" size={56} />
            <p className="mono">{card.moods}</p>
            <p>{card.description}</p>
            <Voice card={card} text={card.sample} size={18} />
          </section>
        ))}
      </div>
      <EyeTest rounds={rounds} />
    </div>
  );
}
