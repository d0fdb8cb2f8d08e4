// The twenty-five parts of the anatomy drill: what each is, what it means day to day, and where to look.

export interface AnatomyPart {
  name: string;
  definition: string;
  everyday: string;
  hint: string;
}

export const ANATOMY_PARTS: readonly AnatomyPart[] = [
  { name: 'baseline', definition: 'the line the letters sit on.', everyday: 'Lines of type line up on it, and your grid should too.', hint: 'Find where the feet of n and H rest.' },
  { name: 'cap line', definition: 'the line the flat tops of the capitals reach.', everyday: 'All-caps headings are as tall as the distance from baseline to cap line.', hint: 'Look at the top of the H.' },
  { name: 'meanline', definition: 'the line the tops of flat lowercase letters reach.', everyday: 'It sets how big the lowercase looks next to the capitals.', hint: 'Look at the top of the x, not of the round o.' },
  { name: 'x-height', definition: 'the height of lowercase letters without ascenders, from baseline to meanline.', everyday: 'Two faces at the same point size can look very different in size because their x-heights differ.', hint: 'Measure the x from its feet to its top.' },
  { name: 'point size', definition: 'the size of the type body: the em, from above the ascenders to below the descenders.', everyday: 'The number in the size field; it does not measure any one letter.', hint: 'It spans the whole body, from the top of the tallest letter space to the bottom of the lowest.' },
  { name: 'counter', definition: 'the space inside a letter, closed as in o or partly open as in n.', everyday: 'Small counters fill in at small sizes and in bold weights.', hint: 'Look at the white inside the letter, not the strokes.' },
  { name: 'stroke', definition: 'any line that makes up a letter, straight or curved.', everyday: 'Stroke weight is what changes from light to bold.', hint: 'It is the ink itself.' },
  { name: 'stem', definition: 'the main vertical stroke of a letter, as in l, n or H.', everyday: 'Stem thickness is how designers measure a face’s weight.', hint: 'Find the upright that carries the letter.' },
  { name: 'ascender', definition: 'the part of a lowercase letter that rises above the meanline, as in b, d, h and k.', everyday: 'Long ascenders give a text face elegance and need more leading.', hint: 'Look above the meanline on a lowercase letter.' },
  { name: 'descender', definition: 'the part of a letter that drops below the baseline, as in g, p and y.', everyday: 'Descenders collide with the next line’s ascenders when the leading is too tight.', hint: 'Look under the baseline.' },
  { name: 'serif', definition: 'the small finishing stroke at the end of a main stroke.', everyday: 'Serif or sans serif is the first split designers make when choosing a face.', hint: 'Look at the very ends of the strokes, at the feet and tops.' },
  { name: 'bowl', definition: 'the curved stroke that encloses a counter, as in b, d, o and p.', everyday: 'The shape of the bowls decides whether a face feels round, oval or square.', hint: 'Find the round part that closes a space.' },
  { name: 'bracket', definition: 'the curved join between a serif and the stem.', everyday: 'Bracketed serifs feel warm and bookish; unbracketed ones feel sharp and modern.', hint: 'Look at the corner where the serif meets the stem.' },
  { name: 'body clearance', definition: 'the space kept between the letter and the edges of its body, above and below.', everyday: 'It is why type set solid, with leading equal to the size, does not touch.', hint: 'Look at the gap between the tallest letter and the top of its body.' },
  { name: 'crossbar', definition: 'the horizontal stroke across a letter, as in A, H, e and t.', everyday: 'A high or low crossbar changes the character of a face at once.', hint: 'Find the stroke that crosses from side to side.' },
  { name: 'arm', definition: 'a horizontal or upward stroke free at one end, as in E, K or the top of T.', everyday: 'Short arms make a face narrow and economical; long ones make it wide and calm.', hint: 'Find a stroke attached at only one end that reaches out or up.' },
  { name: 'leg', definition: 'a downward stroke free at one end, as in K and R.', everyday: 'The leg of R is one of the quickest ways to tell faces apart.', hint: 'Look for the stroke that kicks down to the baseline.' },
  { name: 'terminal', definition: 'the end of a stroke without a serif, round, flat or tapered.', everyday: 'Terminals give a sans serif its tone: round ones feel friendly, flat ones feel firm.', hint: 'Look at the end of the a or c where the stroke stops.' },
  { name: 'sidebearings', definition: 'the space built into each side of a letter, between its ink and its neighbours.', everyday: 'They are the spacing you get before any tracking or kerning.', hint: 'Look at the white on each side of a letter, up to the next one.' },
  { name: 'apex', definition: 'the point where two strokes meet at the top, as in A.', everyday: 'A pointed, flat or overshooting apex changes how sharp a face feels.', hint: 'Look at the top of the A.' },
  { name: 'spine', definition: 'the main curved stroke of the S.', everyday: 'A thin or heavy spine is where a face’s contrast shows most in the S.', hint: 'Follow the S through its middle.' },
  { name: 'ear', definition: 'the small stroke that sticks out from the top right of some g and r shapes.', everyday: 'A lively ear is a signature detail of many text faces.', hint: 'Look at the top right of a two-storey g.' },
  { name: 'link', definition: 'the stroke that joins the upper and lower bowls of a two-storey g.', everyday: 'It is one of the most varied details between faces.', hint: 'Find the neck between the two parts of the g.' },
  { name: 'eye', definition: 'the closed counter of the lowercase e.', everyday: 'A small eye makes e look like c at small sizes.', hint: 'Look inside the top of the e.' },
  { name: 'tail', definition: 'the descending stroke of Q, or the end of some K, R and y shapes.', everyday: 'Tails are where designers allow themselves a flourish.', hint: 'Look below and to the right of the Q.' },
];

export function partNamed(name: string): AnatomyPart | undefined {
  return ANATOMY_PARTS.find((p) => p.name === name);
}

/** What the drill says to a right answer. */
export function rightAnswer(part: AnatomyPart): string {
  return `Yes, the ${part.name}. ${capitalise(part.definition)} ${part.everyday}`;
}

/** What the drill says when another part was named instead. */
export function wrongAnswer(asked: AnatomyPart, picked: AnatomyPart | undefined): string {
  if (!picked) return 'Not that one. Try again.';
  return `That one is the ${picked.name}: ${picked.definition} Look again. ${asked.hint}`;
}

function capitalise(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** The em and en exercise: the right answer, or what to look at again. */
export function emEnAnswer(size: number, em: number, en: number): string {
  if (em === size && en === size / 2) {
    return `Yes. In ${size} pt type, one em is ${size} points, the size of the type itself, and one en is half of it, ${size / 2} points.`;
  }
  if (em !== size) {
    return em === en * 2 ? 'An em is as big as the type size. Look at the size again.' : `One em is the type size itself, so in ${size} pt type it is ${size} points.`;
  }
  return en === em ? 'An en is half of an em.' : `One en is half an em: ${size} divided by 2 is ${size / 2}.`;
}

/** The four lines, marked across the drawn letters. */
export const LINE_PARTS = ['baseline', 'cap line', 'meanline', 'x-height'] as const;
export type LinePart = (typeof LINE_PARTS)[number];

/**
 * A round of the drill: a line marked in coral ("marked"), a part's dot marked in coral ("dot"),
 * every dot shown to find one part among them ("find"), or, for a part no drawn face shows as a
 * dot, the part named among descriptions ("named"). Dot rounds name the face they are drawn in.
 */
export interface DrillRound {
  part: AnatomyPart;
  kind: 'marked' | 'dot' | 'find' | 'named';
  choices: AnatomyPart[];
  face?: number;
}

export const PART_ROUNDS = 6;

/** `count` different items of `items`, in a random order. */
function draw<T>(items: readonly T[], count: number, random: () => number): T[] {
  const pool = [...items];
  for (let i = pool.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [pool[i], pool[j]] = [pool[j], pool[i]];
  }
  return pool.slice(0, count);
}

/** The four lines marked on the letters: the baseline first, the others in a random order. */
export function lineRounds(random: () => number = Math.random): DrillRound[] {
  const lines = LINE_PARTS.map((name) => partNamed(name)!);
  return [lines[0], ...draw(lines.slice(1), 3, random)].map((part) => ({ part, kind: 'marked', choices: lines }));
}

/**
 * Six of the other twenty-one parts drawn at random. A part one of the faces shows as a dot is
 * asked on that face (round i prefers face i), marked in coral among two other parts of that face
 * or found among all its dots; any other part is named among two other descriptions. Every opening
 * draws anew, so over a few drills every part comes up.
 */
export function partRounds(random: () => number = Math.random, faceParts: readonly ReadonlySet<string>[] = []): DrillRound[] {
  const others = ANATOMY_PARTS.filter((p) => !(LINE_PARTS as readonly string[]).includes(p.name));
  return draw(others, PART_ROUNDS, random).map((part, i): DrillRound => {
    const faces = faceParts.map((parts, face) => (parts.has(part.name) ? face : -1)).filter((face) => face >= 0);
    if (!faces.length) {
      return { part, kind: 'named', choices: draw([part, ...draw(others.filter((p) => p !== part), 2, random)], 3, random) };
    }
    const face = faces.includes(i % faceParts.length) ? i % faceParts.length : faces[0];
    if (random() < 0.5) return { part, kind: 'find', choices: [], face };
    const near = others.filter((p) => p !== part && faceParts[face].has(p.name));
    return { part, kind: 'dot', choices: draw([part, ...draw(near, 2, random)], 3, random), face };
  });
}

/** A whole drill: the lines, then six other parts. */
export function drillRounds(random: () => number = Math.random, faceParts: readonly ReadonlySet<string>[] = []): DrillRound[] {
  return [...lineRounds(random), ...partRounds(random, faceParts)];
}
