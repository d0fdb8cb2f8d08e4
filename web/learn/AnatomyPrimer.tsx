// The anatomy drill: letters drawn in the studio's serif and sans with the four lines measured from
// the canvas; rounds that mark a line, or a part's dot placed from the face's own outlines, and ask
// its name; rounds that show every dot and ask for one part; for parts no face shows as a dot, rounds
// that ask which description is it; then the em/en sum.
import { useEffect, useMemo, useRef, useState } from 'react';
import { ANATOMY_ROWS, type AnatomyDot } from './anatomyDots';
import { DRILL_FACES, fetchFaceOutlines, type FaceOutlines } from './anatomyFaces';
import { LINE_PARTS, PART_ROUNDS, emEnAnswer, lineRounds, partNamed, partRounds, rightAnswer, wrongAnswer, type AnatomyPart, type DrillRound, type LinePart } from './anatomyParts';

const CORAL = '#ee4d3a';
const HEIGHT = 300;
const PAD = 24;

/** A dot placed on the canvas, in CSS pixels. */
interface PlacedDot extends AnatomyDot {
  left: number;
  top: number;
}

/** The letters' size and where each row sits, fitted to the canvas width. */
function layout(width: number, outlines: FaceOutlines | null, measure: (letter: string) => number) {
  const emOf = (letter: string) => (outlines ? outlines.advances[letter] / outlines.unitsPerEm : measure(letter));
  const widest = Math.max(...ANATOMY_ROWS.map((row) => [...row].reduce((sum, l) => sum + emOf(l), 0)));
  const size = Math.min(110, (width - 2 * PAD) / widest);
  const baselines = [PAD + size * 0.8, PAD + size * 2.05];
  const letters = ANATOMY_ROWS.flatMap((row, r) => {
    let x = PAD;
    return [...row].map((letter) => {
      const at = { letter, x, baseline: baselines[r] };
      x += emOf(letter) * size;
      return at;
    });
  });
  return { size, baselines, letters };
}

/** Draws both rows with their measured lines (the asked line in coral); answers where the dots fall. */
function drawLetters(canvas: HTMLCanvasElement, face: string, outlines: FaceOutlines | null, marked: LinePart | null): PlacedDot[] {
  const ctx = canvas.getContext('2d');
  if (!ctx) return [];
  const ratio = window.devicePixelRatio || 1;
  const width = canvas.clientWidth || 480;
  canvas.width = width * ratio;
  canvas.height = HEIGHT * ratio;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, HEIGHT);
  ctx.font = `100px ${face}`;
  const { size, baselines, letters } = layout(width, outlines, (l) => ctx.measureText(l).width / 100);
  ctx.font = `${size}px ${face}`;
  const cap = ctx.measureText('H').actualBoundingBoxAscent;
  const xh = ctx.measureText('x').actualBoundingBoxAscent;
  for (const baseline of baselines) {
    const lines: Record<LinePart, number> = { baseline, 'cap line': baseline - cap, meanline: baseline - xh, 'x-height': baseline - xh / 2 };
    for (const name of LINE_PARTS) {
      if (name === 'x-height') continue;
      ctx.strokeStyle = name === marked ? CORAL : 'rgba(17,17,17,0.25)';
      ctx.lineWidth = name === marked ? 3 : 1;
      ctx.beginPath();
      ctx.moveTo(0, lines[name]);
      ctx.lineTo(width, lines[name]);
      ctx.stroke();
    }
    if (marked === 'x-height') {
      ctx.strokeStyle = CORAL;
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.moveTo(12, baseline);
      ctx.lineTo(12, baseline - xh);
      ctx.stroke();
    }
  }
  ctx.fillStyle = '#111111';
  for (const l of letters) ctx.fillText(l.letter, l.x, l.baseline);
  if (!outlines) return [];
  const scale = size / outlines.unitsPerEm;
  return outlines.dots.map((dot) => {
    const at = letters.find((l) => l.letter === dot.letter)!;
    return { ...dot, left: at.x + dot.x * scale, top: at.baseline - dot.y * scale };
  });
}

type FacesState = (FaceOutlines | null)[] | null;

export function AnatomyPrimer() {
  const lines = useMemo(() => lineRounds(), []);
  const [faces, setFaces] = useState<FacesState>(null);
  const [rest, setRest] = useState<DrillRound[] | null>(null);
  const [index, setIndex] = useState(0);
  const [answer, setAnswer] = useState<{ text: string; right: boolean } | null>(null);
  const [misses, setMisses] = useState(0);
  const [firstTry, setFirstTry] = useState(true);
  const [dots, setDots] = useState<PlacedDot[]>([]);
  const canvas = useRef<HTMLCanvasElement>(null);

  // Each face's file is read once per opening; a face that cannot be read keeps its lines, without dots.
  useEffect(() => {
    const stop = new AbortController();
    void Promise.all(DRILL_FACES.map((face) => fetchFaceOutlines(face, stop.signal))).then((read) => {
      if (stop.signal.aborted) return;
      setFaces(read);
      setRest(partRounds(Math.random, read.map((f) => new Set(f?.dots.map((d) => d.part) ?? []))));
    });
    return () => stop.abort();
  }, []);

  const all = rest ? [...lines, ...rest] : lines;
  const round: DrillRound | undefined = all[index];
  const faceIndex = round?.face ?? index % DRILL_FACES.length;
  const face = DRILL_FACES[faceIndex];
  const outlines = faces?.[faceIndex] ?? null;
  const waiting = !round && !rest;

  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    let current = true;
    const paint = () => current && setDots(drawLetters(el, face.css, outlines, round?.kind === 'marked' ? (round.part.name as LinePart) : null));
    paint();
    // The letters are drawn again once the face itself has arrived, so they are not a stand-in's,
    // and whenever the window's width changes, so the dots stay on them.
    void document.fonts?.load(`100px ${face.css}`).then(paint, () => {});
    window.addEventListener('resize', paint);
    return () => {
      current = false;
      window.removeEventListener('resize', paint);
    };
  }, [face, outlines, round]);

  const pick = (part: AnatomyPart | undefined) => {
    if (!round || answer?.right) return;
    if (part === round.part) {
      setAnswer({ text: rightAnswer(part), right: true });
    } else {
      if (firstTry) setMisses((m) => m + 1);
      setFirstTry(false);
      setAnswer({ text: round.kind === 'named' ? 'Not that one. Try again.' : wrongAnswer(round.part, part), right: false });
    }
  };

  const question =
    round?.kind === 'find'
      ? `Find the ${round.part.name}. Click its dot.`
      : round?.kind === 'named'
        ? `Which of these is the ${round.part.name}?`
        : 'What is the part marked in coral called?';
  const shown = round?.kind === 'find' ? dots : round?.kind === 'dot' ? dots.filter((d) => d.part === round.part.name) : [];

  return (
    <div>
      <div className="anatomy-stage" data-face={face.css}>
        <canvas ref={canvas} className="anatomy-canvas" aria-label={`the letters ${ANATOMY_ROWS.join(' and ')} with their lines`} />
        {shown.map((dot, i) =>
          round?.kind === 'find' ? (
            <button
              key={dot.part}
              type="button"
              className="anatomy-dot"
              data-part={dot.part}
              aria-label={`dot ${i + 1}, on the ${dot.letter}`}
              style={{ left: dot.left, top: dot.top }}
              onClick={() => pick(partNamed(dot.part))}
            />
          ) : (
            <span key={dot.part} className="anatomy-dot marked" data-part={dot.part} style={{ left: dot.left, top: dot.top }} />
          ),
        )}
      </div>
      {round ? (
        <div className="anatomy-round">
          <p className="label">
            round {index + 1} / {lines.length + PART_ROUNDS}
          </p>
          <p>{question}</p>
          <div className="anatomy-choices">
            {round.choices.map((c) => (
              <button key={c.name} type="button" className="eye-choice" onClick={() => pick(c)}>
                {round.kind === 'named' ? c.definition : c.name}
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
      ) : waiting ? (
        <p className="label">reading the letters…</p>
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
