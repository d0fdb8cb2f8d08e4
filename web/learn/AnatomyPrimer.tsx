// The anatomy drill: letters drawn in a face with the four lines measured from that face; rounds that
// mark a line and ask its name, rounds drawn from the other parts that ask which description is it, and
// the em/en sum.
import { useEffect, useMemo, useRef, useState } from 'react';
import { LINE_PARTS, drillRounds, emEnAnswer, rightAnswer, wrongAnswer, type AnatomyPart, type LinePart } from './anatomyParts';

const FACES = ['"Instrument Serif", Georgia, serif', '"Inter Tight", system-ui, sans-serif'];
const WORD = 'Hxgp';

/** Draws the word with its measured lines; the asked line, if any, in coral. */
function drawLetters(canvas: HTMLCanvasElement, face: string, marked: LinePart | null) {
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 480;
  const height = canvas.clientHeight || 220;
  canvas.width = width * ratio;
  canvas.height = height * ratio;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  const size = 120;
  ctx.font = `${size}px ${face}`;
  const baseline = height * 0.72;
  const cap = ctx.measureText('H').actualBoundingBoxAscent;
  const xh = ctx.measureText('x').actualBoundingBoxAscent;
  const lines: Record<LinePart, number> = { baseline, 'cap line': baseline - cap, meanline: baseline - xh, 'x-height': baseline - xh / 2 };
  for (const name of LINE_PARTS) {
    if (name === 'x-height') continue;
    ctx.strokeStyle = name === marked ? '#ee4d3a' : 'rgba(17,17,17,0.25)';
    ctx.lineWidth = name === marked ? 3 : 1;
    ctx.beginPath();
    ctx.moveTo(0, lines[name]);
    ctx.lineTo(width, lines[name]);
    ctx.stroke();
  }
  if (marked === 'x-height') {
    ctx.strokeStyle = '#ee4d3a';
    ctx.lineWidth = 3;
    ctx.beginPath();
    ctx.moveTo(12, baseline);
    ctx.lineTo(12, baseline - xh);
    ctx.stroke();
  }
  ctx.fillStyle = '#111111';
  ctx.fillText(WORD, 32, baseline);
}

export function AnatomyPrimer() {
  const all = useMemo(() => drillRounds(), []);
  const [index, setIndex] = useState(0);
  const [answer, setAnswer] = useState<{ text: string; right: boolean } | null>(null);
  const [misses, setMisses] = useState(0);
  const [firstTry, setFirstTry] = useState(true);
  const canvas = useRef<HTMLCanvasElement>(null);
  const round = all[index];
  const face = FACES[index % FACES.length];

  useEffect(() => {
    if (canvas.current) drawLetters(canvas.current, face, round && round.kind === 'marked' ? (round.part.name as LinePart) : null);
  }, [face, round]);

  const pick = (part: AnatomyPart) => {
    if (!round || answer?.right) return;
    if (part === round.part) {
      setAnswer({ text: rightAnswer(part), right: true });
    } else {
      if (firstTry) setMisses((m) => m + 1);
      setFirstTry(false);
      setAnswer({ text: round.kind === 'marked' ? wrongAnswer(round.part, part) : 'Not that one. Try again.', right: false });
    }
  };

  return (
    <div>
      <canvas ref={canvas} className="anatomy-canvas" aria-label={`the letters ${WORD} with their lines`} />
      {round ? (
        <div className="anatomy-round">
          <p className="label">
            round {index + 1} / {all.length}
          </p>
          <p>{round.kind === 'marked' ? 'What is the part marked in coral called?' : `Which of these is the ${round.part.name}?`}</p>
          <div className="anatomy-choices">
            {round.choices.map((c) => (
              <button key={c.name} type="button" className="eye-choice" onClick={() => pick(c)}>
                {round.kind === 'marked' ? c.name : c.definition}
              </button>
            ))}
          </div>
          {answer && <p className={answer.right ? '' : 'coral'}>{answer.text}</p>}
          {answer?.right && (
            <button
              type="button"
              className="btn-quiet"
              onClick={() => {
                setAnswer(null);
                setFirstTry(true);
                setIndex(index + 1);
              }}
            >
              next →
            </button>
          )}
        </div>
      ) : (
        <p>
          <span className="label">eye test</span> {misses === 0 ? 'no misses' : misses === 1 ? '1 miss' : `${misses} misses`}
        </p>
      )}
      <EmEn />
    </div>
  );
}

function EmEn() {
  const size = 18;
  const [em, setEm] = useState('');
  const [en, setEn] = useState('');
  const [said, setSaid] = useState<string | null>(null);
  return (
    <form
      className="anatomy-emen"
      onSubmit={(e) => {
        e.preventDefault();
        setSaid(emEnAnswer(size, Number(em), Number(en)));
      }}
    >
      <p>In {size} pt type, how many points are one em and one en?</p>
      <label className="label">
        em <input inputMode="decimal" value={em} onChange={(e) => setEm(e.target.value)} />
      </label>{' '}
      <label className="label">
        en <input inputMode="decimal" value={en} onChange={(e) => setEn(e.target.value)} />
      </label>{' '}
      <button type="submit" className="btn-quiet">
        check
      </button>
      {said && <p>{said}</p>}
    </form>
  );
}
