// Variable fonts: the registered axes, a weight dial over Inter's variable file, and an eye test.
import { useState } from 'react';
import { EyeTest, type EyeRound } from './EyeTest';
import { useWebFace } from './useWebFace';

const AXES: ReadonlyArray<[string, string, string]> = [
  ['wght', 'weight', 'thin to black'],
  ['wdth', 'width', 'condensed to extended'],
  ['opsz', 'optical size', 'text cut to display cut'],
  ['slnt', 'slant', 'upright to oblique: a tilt, not an italic'],
  ['GRAD', 'grade', 'heavier ink without a wider letter, so the line does not reflow'],
];

export function weightBand(w: number): string {
  if (w < 200) return 'hairline. the thinnest master; it vanishes at text sizes.';
  if (w < 350) return 'light. elegant in a headline, faint in a paragraph.';
  if (w < 500) return 'regular. the master drawn for reading.';
  if (w < 650) return 'medium. a little more ink without shouting.';
  if (w < 800) return 'bold. the emphasis weight; the counters start to close.';
  return 'black. poster weight; the holes are nearly gone.';
}

const ROUNDS = (family: string): EyeRound[] =>
  (
    [
      { ref: { wght: 400, wdth: 100, slnt: 0 }, moved: { wght: 700 }, others: [{ slnt: -10 }, { wdth: 80 }] },
      { ref: { wght: 500, wdth: 100, slnt: 0 }, moved: { wght: 300 }, others: [{ wdth: 120 }, { slnt: -8 }] },
    ] as Array<{ ref: Record<string, number>; moved: Record<string, number>; others: Record<string, number>[] }>
  ).map(({ ref, moved, others }) => {
    const style = (change: Record<string, number>) => {
      const v = { ...ref, ...change };
      return {
        fontFamily: family,
        fontSize: 40,
        fontWeight: v.wght,
        fontVariationSettings: `"wght" ${v.wght}, "wdth" ${v.wdth}`,
        fontStyle: v.slnt ? `oblique ${-v.slnt}deg` : 'normal',
        fontStretch: `${v.wdth}%`,
      } as const;
    };
    return {
      prompt: (
        <div>
          <p>Three moves from the reference. Which one moved on the weight axis?</p>
          <p style={style({})}>Handgloves</p>
        </div>
      ),
      choices: [
        { key: 'wght', right: true, explanation: `weight ${ref.wght} → ${moved.wght}: more or less ink in every stroke`, content: <span style={style(moved)}>Handgloves</span> },
        ...others.map((o) => {
          const [axis, value] = Object.entries(o)[0];
          return {
            key: axis,
            right: false,
            explanation:
              axis === 'slnt' ? `slant ${value}°: the same strokes tilted` : `width ${value}: the letters got wider or narrower, the strokes did not thicken`,
            content: <span style={style(o)}>Handgloves</span>,
          };
        }),
      ],
    };
  });

export function VariableFontsPrimer() {
  const { face, state } = useWebFace('Inter', 'variable', '"Inter Tight", sans-serif');
  const [weight, setWeight] = useState(400);
  const family = state === 'failed' ? 'var(--face-ui)' : face.css;
  return (
    <div>
      <dl className="axis-glossary">
        {AXES.map(([tag, name, range]) => (
          <div key={tag} className="row">
            <dt className="mono">{tag}</dt>
            <dd>
              {name} · {range}
            </dd>
          </div>
        ))}
      </dl>
      <p className="learn-specimen" style={{ fontFamily: family, fontWeight: weight, fontVariationSettings: `"wght" ${weight}` }}>
        Handgloves
      </p>
      <label className="label">
        weight{' '}
        <input type="range" min={100} max={900} step={1} value={weight} onChange={(e) => setWeight(Number(e.target.value))} />{' '}
        <span className="mono">{weight}</span>
      </label>
      <p className="reading-note">
        {state === 'failed'
          ? 'Inter Tight, the studio’s own face, which carries 300 to 700, so the ends of the slider may not move'
          : 'set in Inter · one file, weight 100 to 900'}{' '}
        · {weightBand(weight)}
      </p>
      <EyeTest rounds={ROUNDS(family)} />
    </div>
  );
}
