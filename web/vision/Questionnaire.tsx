// Five questions instead of a written brief, shown on top of the thread.
import { useEffect, useRef, useState } from 'react';
import { QUESTIONS, VOICE_QUESTION, answersSummary, firstOpenStep, type QuestionnaireAnswers } from './questionnaire';

export interface QuestionnaireProps {
  initial: QuestionnaireAnswers;
  busy: boolean;
  onSubmit(answers: QuestionnaireAnswers): void;
  onCancel(): void;
}

export function Questionnaire(p: QuestionnaireProps) {
  const [answers, setAnswers] = useState<QuestionnaireAnswers>(p.initial);
  const [step, setStep] = useState(() => firstOpenStep(p.initial));
  const advance = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(advance.current), []);

  const choose = (key: keyof QuestionnaireAnswers, id: string) => {
    setAnswers((a) => ({ ...a, [key]: id }));
    window.clearTimeout(advance.current);
    advance.current = window.setTimeout(() => setStep((s) => Math.min(4, s + 1)), 150);
  };
  const submit = (withVoice: boolean) => p.onSubmit({ ...answers, voice: withVoice ? answers.voice?.trim() : undefined });
  const question = QUESTIONS[step];
  const summary = answersSummary(answers);

  return (
    <section className="questionnaire" aria-label="Questionnaire">
      <div className="questionnaire-head">
        <span className="label">{String(step + 1).padStart(2, '0')} / 05</span>
        <button
          type="button"
          className="btn-quiet"
          title="restart with question 1"
          onClick={() => {
            setAnswers({});
            setStep(0);
          }}
        >
          ↺ start over
        </button>
        <button type="button" className="btn-quiet" onClick={p.onCancel}>
          cancel
        </button>
      </div>
      {question ? (
        <>
          <h3 className="display-italic">{question.title}</h3>
          <p className="label">{question.subtitle}</p>
          <div className="options">
            {question.options.map((o) => (
              <button key={o.id} type="button" className={`option${answers[question.key] === o.id ? ' is-on' : ''}`} onClick={() => choose(question.key, o.id)}>
                <span>{o.label}</span>
                <span className="label">{o.sub}</span>
                {o.examples && <span className="label">{o.examples}</span>}
              </button>
            ))}
          </div>
        </>
      ) : (
        <>
          <h3 className="display-italic">{VOICE_QUESTION.title}</h3>
          <p className="label">{VOICE_QUESTION.subtitle}</p>
          <input aria-label="one phrase" placeholder={VOICE_QUESTION.placeholder} value={answers.voice ?? ''} onChange={(e) => setAnswers((a) => ({ ...a, voice: e.target.value }))} />
          <div className="questionnaire-actions">
            <button type="button" className="btn btn-ink" disabled={p.busy || !answers.voice?.trim()} title={answers.voice?.trim() ? undefined : 'type a phrase, or use the button beside this one'} onClick={() => submit(true)}>
              find typefaces with this phrase →
            </button>
            <button type="button" className="btn-quiet" disabled={p.busy} onClick={() => submit(false)}>
              find typefaces without one
            </button>
          </div>
          <p className="label">
            not sure?{' '}
            <a href="#/learn/personality" onClick={p.onCancel}>
              read the personality primer →
            </a>
          </p>
        </>
      )}
      <div className="questionnaire-foot">
        {step > 0 && (
          <button type="button" className="btn-quiet" onClick={() => setStep((s) => Math.max(0, s - 1))}>
            ← back
          </button>
        )}
        {summary && <span className="label">{summary}</span>}
      </div>
    </section>
  );
}
