// One model's answer in the thread: who answered, a failure box, the text and the picks.
import { useEffect, useState } from 'react';
import { answerTime, modelName, servedDiffers } from '../ai/answeredBy';
import { actionLabel, classifyFailure, NAME_MATCH_TITLE, type FailureAction } from '../ai/failures';
import { isLocalModel, type Model } from '../ai/models';
import { resolvePicks } from '../ai/picks';
import type { UiFont } from '../library/uiFont';
import { AnswerText, type LiveSource } from './AnswerText';
import type { Answer } from './chatTypes';
import type { Display } from './chatSettings';
import { PickCards, PickGrid } from './PickCards';

export interface AnswerContext {
  models: readonly Model[];
  library: readonly UiFont[];
  display: Display;
  busy: boolean;
  localCanRun: boolean;
  /** The nearest earlier user message's words, for the grid's sample. */
  sample: string;
  onAction(action: FailureAction): void;
  onPick(font: UiFont, all: ReturnType<typeof resolvePicks>): void;
  /** Where this answer's words arrive while it streams. */
  live?: LiveSource;
}

function AnsweredBy({ answer, ctx }: { answer: Answer; ctx: AnswerContext }) {
  const asked = modelName(answer.modelRequested, ctx.models);
  if (answer.streaming) {
    return (
      <p className="answered-by">
        asking {asked} <span className="muted">thinking…</span>
      </p>
    );
  }
  const picks = answer.picks ?? [];
  const when = answer.answeredAt ? ` · ${answerTime(answer.answeredAt)}` : '';
  if (answer.error && !answer.text && !picks.length) {
    const failure = classifyFailure({ code: answer.errorCode, message: answer.error });
    return (
      <p className="answered-by">
        No model answered · {failure.title}
        {when}
      </p>
    );
  }
  if (answer.error) return <p className="answered-by">Partly answered by {asked}{when}</p>;
  const differs = servedDiffers(answer.modelRequested, answer.servedModel, answer.local);
  const where = answer.local || isLocalModel(answer.modelRequested) ? ' · this Mac' : ' · cloud';
  return (
    <p className="answered-by">
      {differs ? (
        <span className="coral" title="The provider answered with a different model than the one you picked.">
          asked for {asked}, answered by {modelName(answer.servedModel, ctx.models)}
        </span>
      ) : (
        <>Answered by {asked}</>
      )}
      {where}
      {when}
      {answer.warning === 'truncated' && ' · cut off before the end'}
      {answer.warning === 'no_picks' && ' · answered without picks'}
      {answer.imageUnseen && <span title="This model reads text only, so it answered from your words alone."> · did not see your image</span>}
    </p>
  );
}

/** Seconds left until a rate-limited model may be asked again. */
function useCountdown(until: number | undefined): number {
  const [now, setNow] = useState(Date.now());
  useEffect(() => {
    if (!until || until <= Date.now()) return;
    const timer = window.setInterval(() => setNow(Date.now()), 500);
    return () => window.clearInterval(timer);
  }, [until]);
  return until ? Math.max(0, Math.ceil((until - now) / 1000)) : 0;
}

export function FailureBox({ answer, ctx, failedModel }: { answer: Answer; ctx: AnswerContext; failedModel?: string }) {
  const failure = classifyFailure(
    { code: answer.errorCode, message: answer.error },
    { localCanRun: ctx.localCanRun, failedModelIsLocal: isLocalModel(failedModel) },
  );
  const wait = useCountdown(answer.retryAt);
  return (
    <div className="failure-box" role="alert" data-code={failure.code}>
      <p className="failure-title">{failure.title}</p>
      <p className="failure-detail">{failure.detail}</p>
      {wait > 0 && <p className="failure-detail">You can try again in {wait} s.</p>}
      <div className="failure-actions">
        {failure.actions.map((action) => (
          <button
            key={action}
            type="button"
            className="btn-quiet"
            disabled={(ctx.busy && action !== 'add_credits' && action !== 'paste_key') || (action === 'retry' && wait > 0)}
            title={action === 'show_name_match' ? NAME_MATCH_TITLE : undefined}
            onClick={() => ctx.onAction(action)}
          >
            {actionLabel(action, failure.code)}
          </button>
        ))}
      </div>
    </div>
  );
}

export function AnswerView({ answer, ctx, model }: { answer: Answer; ctx: AnswerContext; model?: string }) {
  const resolved = resolvePicks(answer.picks ?? [], ctx.library);
  const hasText = !!answer.text;
  return (
    <div className="answer" data-streaming={answer.streaming ? 'true' : undefined}>
      <AnsweredBy answer={answer} ctx={ctx} />
      {answer.error && !answer.streaming && <FailureBox answer={answer} ctx={ctx} failedModel={model ?? answer.modelRequested} />}
      {!answer.error && hasText && answer.warning && !answer.streaming && (
        <div className="failure-box is-warning">
          <p className="failure-title">{classifyFailure(answer.warning).title}</p>
        </div>
      )}
      {(hasText || answer.streaming) && (
        <AnswerText answer={answer} live={ctx.live} />
      )}
      {resolved.length > 0 &&
        (ctx.display === 'grid' ? (
          <PickGrid picks={resolved} sample={ctx.sample} onPick={(f) => ctx.onPick(f, resolved)} />
        ) : (
          <PickCards picks={resolved} onPick={(f) => ctx.onPick(f, resolved)} />
        ))}
    </div>
  );
}
