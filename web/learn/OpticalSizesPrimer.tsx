// Optical sizes: one line at a size you choose, in your editorial face and in Fraunces, whose opsz
// axis switches drawings as the size changes.
import { useState } from 'react';
import { classifyFont } from '../library/classify';
import { cssFamily } from '../library/cssFamily';
import { useLibrary } from '../library/store';
import type { UiFont } from '../library/uiFont';
import { EyeTest, type EyeRound } from './EyeTest';
import { opticalNote, SIZE_MAX, SIZE_MIN, sizeBand, type OpszAxis } from './opticalSizes';
import { useWebFace } from './useWebFace';

const LINE = 'Handsome quiet type';
const FRAUNCES_OPSZ: OpszAxis = { min: 9, max: 144 };

function libraryFace(fonts: readonly UiFont[]): UiFont | null {
  return (
    fonts.find((f) => classifyFont(f) === 'editorial serif') ?? fonts.find((f) => classifyFont(f) === 'display') ?? fonts[0] ?? null
  );
}

const rounds = (family: string): EyeRound[] =>
  [
    { right: 9, others: [72, 144] },
    { right: 12, others: [144, 48] },
  ].map(({ right, others }) => ({
    prompt: <p>Same face, same size, three optical-size masters. Which one was drawn for text size?</p>,
    choices: [right, ...others].map((opsz, k) => ({
      key: `opsz-${opsz}`,
      right: k === 0,
      explanation:
        k === 0
          ? `opsz ${opsz}: sturdier hairlines and looser spacing, drawn to hold up small`
          : `opsz ${opsz}: fine hairlines and a tight fit, drawn for display`,
      content: <span style={{ fontFamily: family, fontSize: 20, fontVariationSettings: `"opsz" ${opsz}` }}>{LINE}, at text size</span>,
    })),
  }));

export function OpticalSizesPrimer() {
  const { fonts } = useLibrary();
  const mine = libraryFace(fonts);
  const { face: fraunces, state } = useWebFace('Fraunces', 'variable:opsz,wght@9..144,100..900');
  const [size, setSize] = useState(18);
  const mineAxis = mine?.axes?.find((a) => a.tag === 'opsz');
  const mineNote = mine ? `set in ${mine.family}` : "set in Instrument Serif, the studio's own face · load your library and this becomes your typeface";
  const frauncesAxis = state === 'ready' ? FRAUNCES_OPSZ : null;
  return (
    <div>
      <p className="reading-paragraph">
        Metal type was cut separately for each size: a 6 point letter had thicker hairlines, wider spacing and a larger x-height
        than the 60 point letter of the same face. Scaling one drawing loses that. Fonts with an optical-size axis bring it back by
        choosing a drawing for the size you set.
      </p>
      <label className="label">
        size{' '}
        <input type="range" min={SIZE_MIN} max={SIZE_MAX} step={1} value={size} onChange={(e) => setSize(Number(e.target.value))} />{' '}
        <span className="mono">{size}px</span>
      </label>
      <p
        className="optical-line"
        style={{
          fontFamily: mine ? cssFamily(mine) : 'var(--face-display)',
          fontSize: size,
          fontVariationSettings: mineAxis ? `"opsz" ${Math.min(mineAxis.max, Math.max(mineAxis.min, size))}` : undefined,
        }}
      >
        {LINE}
      </p>
      <p className="reading-note">
        {opticalNote(mineNote, size, mineAxis ? { min: mineAxis.min, max: mineAxis.max } : null)} · {sizeBand(size, mineAxis ?? null)}
      </p>
      <p className="optical-line" style={{ fontFamily: fraunces.css, fontSize: size, fontVariationSettings: frauncesAxis ? `"opsz" ${Math.min(144, Math.max(9, size))}` : undefined }}>
        {LINE}
      </p>
      <p className="reading-note">
        {opticalNote('set in Fraunces', size, frauncesAxis, state === 'failed')} · {sizeBand(size, frauncesAxis)}
      </p>
      <EyeTest rounds={rounds(fraunces.css)} />
    </div>
  );
}
