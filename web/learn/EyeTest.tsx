// An eye test: rounds of choices; the first pick of a round is scored and reveals every choice's reason.
import { useState, type ReactNode } from 'react';
import { explanationLine, missSummary, orderChoices, type EyeChoice } from './eyeTest';

export interface EyeRound {
  prompt: ReactNode;
  choices: ReadonlyArray<EyeChoice & { content: ReactNode }>;
  /** Said after the round is answered, right or wrong. */
  after?: (rightFirst: boolean) => ReactNode;
}

export function EyeTest({ rounds }: { rounds: readonly EyeRound[] }) {
  const [round, setRound] = useState(0);
  const [picked, setPicked] = useState<string | null>(null);
  const [misses, setMisses] = useState(0);
  const [done, setDone] = useState(false);
  const current = rounds[round];

  if (done || !current) {
    return (
      <div className="eye-test" aria-live="polite">
        <p className="label">eye test</p>
        <p>{missSummary(misses)}</p>
        <button
          type="button"
          className="btn-quiet"
          onClick={() => {
            setRound(0);
            setPicked(null);
            setMisses(0);
            setDone(false);
          }}
        >
          again
        </button>
      </div>
    );
  }
  const choices = orderChoices(current.choices, round);
  const firstRight = picked !== null && current.choices.find((c) => c.key === picked)?.right === true;
  return (
    <div className="eye-test">
      <p className="label">
        eye test · {round + 1} / {rounds.length}
      </p>
      <div className="eye-prompt">{current.prompt}</div>
      {choices.map((c) => (
        <button
          key={c.key}
          data-choice={c.key}
          type="button"
          className={`eye-choice${picked === null ? '' : c.right ? ' is-right' : c.key === picked ? ' is-wrong' : ''}`}
          onClick={() => {
            if (picked !== null) return;
            setPicked(c.key);
            if (!c.right) setMisses((m) => m + 1);
          }}
        >
          {c.content}
          {picked !== null && <span className="eye-explain">{explanationLine(c)}</span>}
        </button>
      ))}
      {picked !== null && (
        <div>
          {current.after?.(firstRight)}
          <button
            type="button"
            className="btn-quiet"
            onClick={() => {
              setPicked(null);
              if (round + 1 >= rounds.length) setDone(true);
              else setRound(round + 1);
            }}
          >
            {round + 1 >= rounds.length ? 'see the score' : 'next →'}
          </button>
        </div>
      )}
    </div>
  );
}
