// The colour lab: one working colour set in the picked typeface at four sizes on three grounds,
// as "black plus one" proofs and as the relationships of the screen's colour wheel; the colour can
// ink the hero, become a swatch, leave as an .ase file, or go to the vision chat.
import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { HexColorPicker } from 'react-colorful';
import { saveBlobReported } from '../app/saveBlob';
import { IN_SHELL } from '../bridge/shell';
import { useFrame } from '../app/frameContext';
import { modalKeys } from '../app/modalKeys';
import type { OverlayProps } from '../app/surfaces';
import { apcaContrast, displayLc } from '../color/apca';
import { writeAse } from '../color/ase';
import { colorFacts } from '../color/facts';
import { normalizeHex } from '../color/hex';
import { grayOf, lStar } from '../color/lightness';
import { isAchromatic, relationships } from '../color/relationships';
import { cssFamily } from '../library/cssFamily';
import { registerFace } from '../library/registerFace';
import { tuningStore } from '../stage/tuningStore';
import { recordAction } from '../telemetry/actions';
import {
  DEFAULT_INK,
  GROUNDS,
  HEX_HINT,
  PROOF_SIZES,
  SWATCH_FILE,
  aseSavedText,
  grayNote,
  hexFieldInvalid,
  proofNote,
  proofSample,
  proofVerdict,
  proofWord,
  type FaceState,
} from './labTexts';
import './colorLab.css';

const STATUS_MS = 2600;
const DISPLAY_FACE = 'var(--face-display)';

function useTuning() {
  return useSyncExternalStore(tuningStore.subscribe, tuningStore.getState, tuningStore.getState);
}

/** Registers the picked face to tell whether the proofs show it or a stand-in. */
function useFaceState(font: ReturnType<typeof useFrame>['picked']): FaceState {
  const [ready, setReady] = useState<string | null>(null);
  useEffect(() => {
    if (!font) return;
    let current = true;
    registerFace(font)
      .then(() => current && setReady(font.id))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [font]);
  if (!font) return 'none';
  return ready === font.id ? 'ready' : 'loading';
}

function useStatus(): [string, (text: string) => void] {
  const [status, setStatus] = useState('');
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return [
    status,
    (text) => {
      setStatus(text);
      window.clearTimeout(timer.current);
      timer.current = window.setTimeout(() => setStatus(''), STATUS_MS);
    },
  ];
}

export default function ColorLab({ onClose, onPairType }: OverlayProps & { onPairType(hex: string): void }) {
  const { picked } = useFrame();
  const tuning = useTuning();
  const faceState = useFaceState(picked);
  const [color, setColor] = useState(() => tuning.heroInk ?? DEFAULT_INK);
  const [hexText, setHexText] = useState(color);
  const [hexInvalid, setHexInvalid] = useState(false);
  const [groundId, setGroundId] = useState<(typeof GROUNDS)[number]['id']>('white');
  const [seeValue, setSeeValue] = useState(false);
  const [status, say] = useStatus();
  const dialog = useRef<HTMLDivElement>(null);

  useEffect(() => dialog.current?.focus(), []);

  const work = (hex: string) => {
    const normal = normalizeHex(hex);
    if (!normal) return;
    setColor(normal);
    setHexText(normal);
    setHexInvalid(false);
  };

  const ground = GROUNDS.find((g) => g.id === groundId)!;
  const facts = colorFacts(color, ground.hex)!;
  const groundValue = Math.round(lStar(ground.hex) ?? 0);
  const family = picked?.family ?? null;
  const word = proofWord(tuning.heroWord, family);
  const face = picked ? cssFamily(picked) : DISPLAY_FACE;
  const shown = (hex: string) => (seeValue ? (grayOf(hex) ?? hex) : hex);
  const heroIsThis = tuning.heroInk === color;
  const rows = relationships(color);
  const upper = color.toUpperCase();

  const onHexChange = (text: string) => {
    setHexText(text);
    const normal = normalizeHex(text);
    if (normal) {
      setColor(normal);
      setHexInvalid(false);
    } else {
      setHexInvalid(hexFieldInvalid(text, false));
    }
  };

  const downloadAse = () => {
    const bytes = writeAse(tuning.swatches);
    const saving = saveBlobReported(new Blob([bytes as BlobPart], { type: 'application/octet-stream' }), SWATCH_FILE);
    recordAction('color-ase-export', String(tuning.swatches.length));
    if (IN_SHELL) say(`Saving ${SWATCH_FILE}…`);
    void saving.then((outcome) => {
      const text = aseSavedText(outcome, IN_SHELL);
      if (text) say(text);
    });
  };

  return (
    <div
      ref={dialog}
      className="color-lab"
      role="dialog"
      aria-modal="true"
      aria-label="Color lab"
      tabIndex={-1}
      onKeyDown={(e) => modalKeys(e, onClose)}
    >
      <header className="color-lab-head">
        <span className="label">
          <span className="coral">★</span> color lab
        </span>
        <span className="label" role="status">
          {status}
        </span>
        <button type="button" className="btn-quiet label" onClick={onClose}>
          close · esc
        </button>
      </header>

      <h1 className="display-italic color-lab-title">
        Color for type<span className="coral">.</span>
      </h1>
      <p className="color-lab-lede">
        Pick a color and see it where it has to work: on your typeface, at your sizes, on paper. Value, how light or dark it
        reads, decides whether colored type holds up. Hue, saturation, value and the palettes built from them: the lab shows
        what a color does; which color you use is your call.
      </p>

      <div className="color-lab-columns">
        <section aria-label="the color" className="color-lab-color">
          <h2 className="label">the color</h2>
          <HexColorPicker color={color} onChange={work} />
          <label className="color-lab-hex">
            <span className="label">hex</span>
            <input
              className="mono"
              value={hexText}
              spellCheck={false}
              aria-invalid={hexInvalid}
              onChange={(e) => onHexChange(e.target.value)}
              onBlur={() => {
                if (!normalizeHex(hexText)) setHexText(color);
                setHexInvalid(false);
              }}
            />
          </label>
          {hexInvalid && <p className="color-lab-invalid">{HEX_HINT}</p>}
          <dl className="color-lab-facts">
            <dt className="label">hue</dt>
            <dd>{facts.hue}°</dd>
            <dt className="label">saturation</dt>
            <dd>{facts.saturation}%</dd>
            <dt className="label">brightness</dt>
            <dd>{facts.brightness}%</dd>
            <dt className="label">value</dt>
            <dd>
              L* {facts.value} <span className="color-chip" style={{ background: grayOf(color) ?? undefined }} /> its gray
            </dd>
          </dl>
          <p className="color-lab-note">
            Brightness is not value. Pure yellow and pure blue are both 100% brightness; in value they sit at 97 and 32.
          </p>
          <div className="color-lab-actions">
            <button
              type="button"
              className="btn"
              disabled={heroIsThis}
              onClick={() => {
                tuningStore.setHeroInk(color);
                recordAction('color-hero-ink', color);
                say('The hero and its wordmark PNG are set in this color.');
              }}
            >
              {heroIsThis ? 'the hero is set in this color' : 'set the hero in this color'}
            </button>
            {tuning.heroInk && (
              <button
                type="button"
                className="btn-quiet"
                onClick={() => {
                  tuningStore.setHeroInk(null);
                  say('The hero is back to ink.');
                }}
              >
                hero back to ink
              </button>
            )}
            <button
              type="button"
              className="btn-quiet"
              onClick={() => {
                tuningStore.addSwatch({ hex: color, name: '', kind: 'spot' });
                recordAction('color-swatch-save', color);
                say('Saved below. Give it a name.');
              }}
            >
              save as a swatch
            </button>
            <button type="button" className="btn-quiet" onClick={() => onPairType(color)}>
              pair a typeface with this color ↗
            </button>
          </div>
        </section>

        <section aria-label="on your type" className="color-lab-type">
          <h2 className="label">on your type</h2>
          <div className="row">
            <div role="radiogroup" aria-label="Ground" className="row">
              {GROUNDS.map((g) => (
                <label key={g.id} className="label">
                  <input type="radio" name="color-lab-ground" checked={g.id === groundId} onChange={() => setGroundId(g.id)} />{' '}
                  {g.label}
                </label>
              ))}
            </div>
            <label className="label">
              <input type="checkbox" checked={seeValue} onChange={(e) => setSeeValue(e.target.checked)} /> see the value
            </label>
          </div>
          <div className="color-lab-proofs" style={{ background: shown(ground.hex) }}>
            {PROOF_SIZES.map((size) => (
              <div key={size} className="color-lab-proof" data-size={size}>
                <p
                  className={size >= 24 ? 'color-lab-one-line' : undefined}
                  style={{ fontFamily: face, fontSize: `${size}pt`, color: shown(color) }}
                >
                  {proofSample(size, word)}
                </p>
                <p className="label color-lab-verdict" style={{ color: groundId === 'black' ? '#f8f4ec' : undefined }}>
                  {proofVerdict(color, ground.hex, size)}
                </p>
                <p
                  className="label color-lab-apca"
                  title="APCA lightness contrast, the measure proposed for WCAG 3 (60 and up suits body text)"
                  style={{ color: groundId === 'black' ? '#f8f4ec' : undefined }}
                >
                  APCA {displayLc(apcaContrast(color, ground.hex) ?? 0)}
                </p>
              </div>
            ))}
          </div>
          <p className="color-lab-note">{proofNote(faceState, family, facts.value, groundValue)}</p>

          <h2 className="label">black plus one</h2>
          <div className="color-lab-bpo" style={{ background: shown('#ffffff') }}>
            <div>
              <p style={{ fontFamily: face, fontSize: '36pt', color: shown(color) }}>{word}</p>
              <hr style={{ borderTop: `3px solid ${shown(color)}` }} />
              <p style={{ fontSize: '10pt', color: shown('#000000') }}>
                Black carries the reading. The one color goes where you decide.
              </p>
            </div>
            <div>
              <p style={{ fontFamily: face, fontSize: '36pt', color: shown('#000000') }}>{word}</p>
              <hr style={{ borderTop: `3px solid ${shown('#000000')}` }} />
              <p style={{ fontSize: '10pt', color: shown(color) }}>The same two inks, the other way round.</p>
            </div>
          </div>
          <p className="color-lab-note">
            Black and one spot color, both ways round, on white. Which way serves your piece is your call.
          </p>
        </section>
      </div>

      <section aria-label="relationships" className="color-lab-relationships">
        <h2 className="label">relationships</h2>
        <p className="color-lab-note">
          On the screen&apos;s color wheel, the one in InDesign&apos;s and Illustrator&apos;s pickers. A painter&apos;s wheel pairs red
          with green, not cyan. These are the relationships designers name, worked out from your color. Click one to look
          from it; which you use is yours to decide.
        </p>
        {rows.map((rel) => (
          <div key={rel.id} className="color-lab-relationship" data-relationship={rel.id}>
            <p>
              <strong>{rel.name}</strong> <span className="label">{rel.how}</span>
            </p>
            <div className="row">
              {rel.colors.map((hex, i) => {
                const own = hex === color;
                const label = hex.toUpperCase();
                return (
                  <div key={`${hex}-${i}`} className="color-lab-cell">
                    <button
                      type="button"
                      className={own ? 'color-lab-swatch is-own' : 'color-lab-swatch'}
                      style={{ background: hex }}
                      aria-disabled={own}
                      tabIndex={own ? -1 : 0}
                      title={own ? `${label} · the color you are on` : `Start from ${label}`}
                      aria-label={own ? `${label}, the color you are on` : `Start from ${label}`}
                      onClick={() => !own && work(hex)}
                    />
                    <span className="color-lab-gray" style={{ background: grayOf(hex) ?? undefined }} />
                    <span className="mono">{label}</span>
                  </div>
                );
              })}
            </div>
          </div>
        ))}
        <p className="color-lab-note">
          The gray strip under each row is its values. Colors with near-equal grays vibrate side by side and blur when type sits
          on them.
        </p>
        {isAchromatic(color) && <p className="color-lab-note">{grayNote(upper)}</p>}
      </section>

      <section aria-label="swatches" className="color-lab-swatches">
        <div className="row">
          <h2 className="label">swatches · {tuning.swatches.length}</h2>
          <button type="button" className="btn-quiet" disabled={tuning.swatches.length === 0} onClick={downloadAse}>
            download for indesign (.ase)
          </button>
        </div>
        {tuning.swatches.length === 0 ? (
          <p className="color-lab-note">
            Nothing saved yet. &quot;Save as a swatch&quot; keeps the color here, and you name it the way your course or client
            asks.
          </p>
        ) : (
          <ul>
            {tuning.swatches.map((s, i) => (
              <li key={i} className="row">
                <button
                  type="button"
                  className="color-lab-swatch"
                  style={{ background: s.hex }}
                  title="Work on this color"
                  aria-label={`Work on ${s.hex.toUpperCase()}`}
                  onClick={() => work(s.hex)}
                />
                <input
                  placeholder="name it"
                  value={s.name}
                  aria-label={`name of ${s.hex.toUpperCase()}`}
                  onChange={(e) => tuningStore.updateSwatch(i, { name: e.target.value })}
                />
                <span className="mono">{s.hex.toUpperCase()}</span>
                <span role="radiogroup" aria-label={`kind of ${s.hex.toUpperCase()}`} className="row">
                  {(['spot', 'process'] as const).map((kind) => (
                    <label key={kind} className="label">
                      <input
                        type="radio"
                        name={`color-lab-kind-${i}`}
                        checked={s.kind === kind}
                        onChange={() => tuningStore.updateSwatch(i, { kind })}
                      />{' '}
                      {kind}
                    </label>
                  ))}
                </span>
                <button type="button" className="btn-quiet" onClick={() => tuningStore.removeSwatch(i)}>
                  remove
                </button>
              </li>
            ))}
          </ul>
        )}
        <p className="color-lab-note">
          In InDesign: the Swatches panel menu, Load Swatches, then choose the file. In Illustrator: the Swatches panel menu, Open
          Swatch Library, Other Library. A spot swatch from here carries screen color; for a real ink, pick the nearest one from a
          color book in InDesign&apos;s New Color Swatch (Color Type: Spot, Color Mode: a PANTONE book).
        </p>
      </section>
    </div>
  );
}
