// Marks outside the letter zones are spaced by a share of the fit: light marks sit close, dashes
// and slashes closer still.

const FACTORS: [string, number][] = [
  ['.,:;!\'"(+=…', 0.9],
  ['?*‘’“”$', 0.8],
  ['-', 0.7],
  ['–', 0.5],
  [')', 0.6],
  ['—/', 0.2],
];

const OTHER = 0.85;

/** The share of the fit dial that a mark takes on each side. */
export function punctuationFactor(mark: string): number {
  for (const [marks, factor] of FACTORS) if (marks.includes(mark) && [...mark].length === 1) return factor;
  return OTHER;
}

/** Quote marks: never kerned tighter than a hair. */
export const QUOTE_MARKS: ReadonlySet<string> = new Set(['\'', '"', '‘', '’', '“', '”']);
