// The alphabet: every drawn letter set in the live proof face, where the student picks a letter to
// set its side bearings and types a pair to kern it. Values are shown and typed in thousandths of
// the em; an empty field is automatic, and its placeholder shows what automatic gives.
import { useState } from 'react';
import type { ManualBearings } from '../spacing';
import { inThousandths, isPair, type Side } from './pairsAndBearings';
import type { AutoSpacing } from './studioWork';

export interface AlphabetViewProps {
  letters: readonly string[];
  faceName: string | null;
  letter: string;
  onPick(letter: string): void;
  pairs: Readonly<Record<string, number>>;
  metrics: Readonly<Record<string, ManualBearings>>;
  auto: AutoSpacing | null;
  onBearing(letter: string, side: Side, value: number | null): void;
  onPair(pair: string, value: number | null): void;
}

/** A field in thousandths: empty means automatic; anything that is not a number is ignored. */
function ThousandthsField({ label, value, automatic, onChange }: { label: string; value: number | undefined; automatic: number | undefined; onChange(v: number | null): void }) {
  return (
    <label className="glyph-alphabet-field">
      <span className="label">{label}</span>
      <input
        type="number"
        step={1}
        aria-label={label}
        value={value === undefined ? '' : inThousandths(value)}
        placeholder={automatic === undefined ? 'automatic' : `${inThousandths(automatic)} automatic`}
        onChange={(e) => {
          const text = e.target.value.trim();
          if (text === '') return onChange(null);
          const n = Number(text);
          if (Number.isFinite(n)) onChange(n / 1000);
        }}
      />
      {value !== undefined && (
        <button type="button" className="btn-quiet" onClick={() => onChange(null)}>
          back to automatic
        </button>
      )}
    </label>
  );
}

export function AlphabetView({ letters, faceName, letter, onPick, pairs, metrics, auto, onBearing, onPair }: AlphabetViewProps) {
  const [pair, setPairText] = useState('');
  const face = faceName ? { fontFamily: `"${faceName}"` } : undefined;
  const manual = metrics[letter] ?? {};
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);
  const set = Object.entries(pairs).sort(([a], [b]) => a.localeCompare(b));
  return (
    <section className="glyph-alphabet" aria-label="alphabet">
      <div className="glyph-alphabet-set" style={face} data-proof-face={faceName ?? ''}>
        {letters.length === 0 ? (
          <p className="label">nothing drawn yet</p>
        ) : (
          letters.map((l) => (
            <button key={l} type="button" className={`glyph-alphabet-letter${l === letter ? ' is-current' : ''}`} aria-pressed={l === letter} onClick={() => onPick(l)}>
              {l}
            </button>
          ))
        )}
      </div>
      <div className="glyph-alphabet-controls">
        <fieldset>
          <legend className="label">{letter} · side bearings, thousandths of the em</legend>
          {(['lsb', 'rsb'] as Side[]).map((side) => (
            <ThousandthsField
              key={side}
              label={`${letter} ${side === 'lsb' ? 'left' : 'right'} bearing`}
              value={num(manual[side])}
              automatic={auto?.bearings[letter]?.[side]}
              onChange={(v) => onBearing(letter, side, v)}
            />
          ))}
          <p className="glyph-alphabet-sample" style={face}>
            {`H${letter}H o${letter}o`}
          </p>
        </fieldset>
        <fieldset>
          <legend className="label">kerning pair</legend>
          <label className="glyph-alphabet-field">
            <span className="label">pair</span>
            <input aria-label="pair" placeholder="AV" value={pair} maxLength={4} onChange={(e) => setPairText(e.target.value)} />
          </label>
          {isPair(pair) && (
            <>
              <ThousandthsField label={`kerning ${pair}`} value={pairs[pair]} automatic={auto ? (auto.kern[pair] ?? 0) : undefined} onChange={(v) => onPair(pair, v)} />
              <p className="glyph-alphabet-sample" style={face}>
                {`H${pair}H ${pair}${pair}`}
              </p>
            </>
          )}
          {set.length > 0 && (
            <ul className="glyph-alphabet-pairs" aria-label="pairs you set">
              {set.map(([p, v]) => (
                <li key={p}>
                  <button type="button" className="btn-quiet" onClick={() => setPairText(p)}>
                    {p} {inThousandths(v)}
                  </button>
                  <button type="button" className="btn-quiet" aria-label={`${p} back to automatic`} onClick={() => onPair(p, null)}>
                    ×
                  </button>
                </li>
              ))}
            </ul>
          )}
        </fieldset>
      </div>
    </section>
  );
}
