// Kerning: what it is, a live A-V gap, an eye test of three words, and the way to the stage's markers.
import { useState } from 'react';
import { emit, REVEAL_KERNING_EVENT } from '../app/events';
import { PAIR_TABLE } from '../stage/kerning/rules';
import { EyeTest, type EyeRound } from './EyeTest';
import { GAP_MAX, GAP_MIN, KERNING_MOVE_EM, KERNING_WORDS, gapNote, type KerningWord } from './kerningPrimer';

const SPECIMEN_FACE = 'var(--face-display)';

/** The word with `em` added after the pair's left letter. */
function Spaced({ word, left, em }: { word: string; left: string; em: number }) {
  const at = word.indexOf(left);
  return (
    <span style={{ fontFamily: SPECIMEN_FACE, fontSize: 56, fontKerning: 'normal' }}>
      {word.slice(0, at)}
      <span style={{ letterSpacing: `${em}em` }}>{left}</span>
      {word.slice(at + 1)}
    </span>
  );
}

function roundFor(w: KerningWord): EyeRound {
  return {
    prompt: (
      <p>
        {w.word}, three settings of the {w.left}-{w.right} gap. Which one matches the gaps on either side of it?
      </p>
    ),
    choices: [
      { key: 'even', right: true, explanation: "the face's own kerning · even", content: <Spaced word={w.word} left={w.left} em={0} /> },
      {
        key: 'tight',
        right: false,
        explanation: `pulled in ${KERNING_MOVE_EM.toFixed(3)}em · too tight`,
        content: <Spaced word={w.word} left={w.left} em={-KERNING_MOVE_EM} />,
      },
      {
        key: 'hole',
        right: false,
        explanation: `pushed out ${KERNING_MOVE_EM.toFixed(3)}em · a hole`,
        content: <Spaced word={w.word} left={w.left} em={KERNING_MOVE_EM} />,
      },
    ],
    after: (right) => <p className="reading-note">{right ? w.reason : `${w.reason} ${w.missHint}`}</p>,
  };
}

export function KerningPrimer({ onClose }: { onClose(): void }) {
  const [gap, setGap] = useState(0);
  const pairs = Object.keys(PAIR_TABLE).length;
  return (
    <div>
      <p className="reading-paragraph">
        Kerning is the space between one particular pair of letters, set by hand because the shapes leave uneven white. Spacing
        gives every letter its own room; kerning then fixes the pairs whose diagonals, arms and open corners make a gap look
        bigger or smaller than its neighbours. The goal is not letters that touch or letters that float: it is even colour, so
        the eye reads words, not gaps.
      </p>
      <p className="label">the A-V gap</p>
      <p className="learn-specimen" style={{ fontFamily: SPECIMEN_FACE }}>
        <span style={{ letterSpacing: `${gap}em` }}>A</span>VANT
      </p>
      <label className="label">
        move the A-V gap, in em{' '}
        <input
          type="range"
          min={GAP_MIN}
          max={GAP_MAX}
          step={0.001}
          value={gap}
          onChange={(e) => setGap(Number(e.target.value))}
        />{' '}
        <span className="mono">{gap.toFixed(3)}em</span>
      </label>
      <p className="reading-note">{gapNote(gap)}</p>
      <EyeTest rounds={KERNING_WORDS.map(roundFor)} />
      <p className="label">on your headline</p>
      <p className="reading-paragraph">
        Typestead&apos;s kerning helper knows {pairs} well-known problem pairs, each with a written reason. It marks them on your
        stage headline, measured in the face you picked, and says which ones the font already handles.
      </p>
      <button
        type="button"
        className="btn"
        onClick={() => {
          onClose();
          emit(REVEAL_KERNING_EVENT);
        }}
      >
        show me the markers on my headline →
      </button>
    </div>
  );
}
