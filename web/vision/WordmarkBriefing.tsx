// "Wordmark briefing": three questions (and one optional) that make a wordmark brief.
import { useState } from 'react';
import { FEELINGS, MAX_VOICE, MAX_WORD, MEDIUMS, type WordmarkAnswers } from './wordmark';

export interface WordmarkBriefingProps {
  busy: boolean;
  onSubmit(answers: WordmarkAnswers): void;
  onCancel(): void;
}

export function WordmarkBriefing(p: WordmarkBriefingProps) {
  const [answers, setAnswers] = useState<WordmarkAnswers>({ word: '' });
  const [step, setStep] = useState(1);
  const word = answers.word.trim();
  const ready = !!word && !!answers.medium && !!answers.feeling;
  const next = () => setStep((s) => Math.min(4, s + 1));
  const submit = () => ready && p.onSubmit({ ...answers, word });

  return (
    <section className="questionnaire" role="dialog" aria-label="Wordmark briefing">
      <div className="questionnaire-head">
        <span className="label">wordmark · {step} / 4</span>
        <button
          type="button"
          className="btn-quiet"
          onClick={() => {
            setAnswers({ word: '' });
            setStep(1);
          }}
        >
          ↺ start over
        </button>
        <button type="button" className="btn-quiet" onClick={p.onCancel}>
          cancel
        </button>
      </div>
      {step === 1 && (
        <>
          <h3 className="display-italic">The word.</h3>
          <p className="label">Type the word that becomes the wordmark. It can be one letter or a short phrase.</p>
          <input
            aria-label="the word"
            placeholder="MUSIC"
            maxLength={MAX_WORD}
            value={answers.word}
            onChange={(e) => setAnswers((a) => ({ ...a, word: e.target.value.slice(0, MAX_WORD) }))}
            onKeyDown={(e) => e.key === 'Enter' && word && next()}
          />
          <button type="button" className="btn btn-ink" disabled={!word} title={word ? undefined : 'type the word first'} onClick={next}>
            next →
          </button>
        </>
      )}
      {step === 2 && (
        <>
          <h3 className="display-italic">Where does it live.</h3>
          <p className="label">The medium drives the size, the texture, the weight that sells the word.</p>
          <div className="options">
            {MEDIUMS.map((m) => (
              <button key={m.id} type="button" className={`option${answers.medium === m.id ? ' is-on' : ''}`} onClick={() => (setAnswers((a) => ({ ...a, medium: m.id })), next())}>
                <span>{m.label}</span>
                <span className="label">{m.sub}</span>
              </button>
            ))}
          </div>
        </>
      )}
      {step === 3 && (
        <>
          <h3 className="display-italic">How should it feel.</h3>
          <p className="label">The feeling is what readers absorb before they read. Pick the one closest. The agent does the rest.</p>
          <div className="options">
            {FEELINGS.map((f) => (
              <button key={f.id} type="button" className={`option${answers.feeling === f.id ? ' is-on' : ''}`} onClick={() => (setAnswers((a) => ({ ...a, feeling: f.id })), next())}>
                <span>{f.label}</span>
                <span className="label">{f.sub}</span>
                <span className="label">{f.examples}</span>
              </button>
            ))}
          </div>
        </>
      )}
      {step === 4 && (
        <>
          <h3 className="display-italic">Anything else (optional).</h3>
          <p className="label">A reference, a song, an artist, a color. One sentence. The agent will read it.</p>
          <input
            aria-label="anything else"
            placeholder="e.g. neon, late-night jazz radio, the way your name looks on a marquee"
            maxLength={MAX_VOICE}
            value={answers.voice ?? ''}
            onChange={(e) => setAnswers((a) => ({ ...a, voice: e.target.value.slice(0, MAX_VOICE) }))}
          />
          <div className="questionnaire-actions">
            <button type="button" className="btn btn-ink" disabled={p.busy || !ready} onClick={submit}>
              ↗ run the brief
            </button>
            <button type="button" className="btn-quiet" disabled={p.busy || !ready} onClick={() => ready && p.onSubmit({ ...answers, word, voice: undefined })}>
              skip · run anyway
            </button>
          </div>
        </>
      )}
      {step > 1 && (
        <div className="questionnaire-foot">
          <button type="button" className="btn-quiet" onClick={() => setStep((s) => Math.max(1, s - 1))}>
            ← back
          </button>
        </div>
      )}
    </section>
  );
}
