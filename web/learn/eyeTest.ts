// The eye test shared by the drills: the first pick of each round counts.

export interface EyeChoice {
  key: string;
  right: boolean;
  explanation: string;
}

export function missSummary(misses: number): string {
  if (misses === 0) return 'no misses';
  return misses === 1 ? '1 miss' : `${misses} misses`;
}

/** The choices of round `round` in the order shown: the right one moves from round to round. */
export function orderChoices<T extends { right: boolean }>(choices: readonly T[], round: number): T[] {
  const right = choices.find((c) => c.right);
  const wrong = choices.filter((c) => !c.right);
  if (!right) return [...choices];
  const at = (round * 2 + 1) % choices.length;
  const out = [...wrong];
  out.splice(Math.min(at, out.length), 0, right);
  return out;
}

export function explanationLine(choice: EyeChoice): string {
  return `${choice.explanation}${choice.right ? ' · this one' : ' · not this'}`;
}
