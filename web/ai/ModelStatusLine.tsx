// The line under a picker: whether the chosen model can answer, with quick and live tests.
import { useEffect, useState } from 'react';
import { modelName } from './answeredBy';
import { testModel, type TestResult } from './modelApi';
import { shortKeyLabel } from './keySummary';
import { isLocalModel, modelState, recentFailure, stateReason, whenLabel, type Model, type ModelStatus } from './models';
import { endSentence } from './sentences';

export interface ModelStatusLineProps {
  modelId: string;
  models: readonly Model[];
  status: ModelStatus | null;
  loading: boolean;
  onTested(result: TestResult): void;
  onOpenKey(): void;
  fetchFn?: typeof fetch;
}

export function statusLineText(modelId: string, models: readonly Model[], status: ModelStatus | null, loading: boolean, now = Date.now()): string {
  if (loading) return 'Checking models…';
  if (!status) return 'Not connected: Typestead is not answering. Quit Typestead and open it again';
  const model = models.find((m) => m.id === modelId);
  if (!model) return modelId ? 'Not connected: this model is not in the list any more, pick another' : 'Not connected: no model picked yet';
  const failure = recentFailure(model, status, now);
  if (failure) return `${model.label}: Did not answer ${whenLabel(failure.at, now)}. ${endSentence(failure.reason || stateReason(model, status))}`;
  if (modelState(model, status) === 'works') {
    const checked = status.models[model.id]?.checkedAt;
    return `Connected: ${model.label}${checked ? ` · checked ${whenLabel(checked, now)}` : ''}`;
  }
  return `Not connected: ${stateReason(model, status)}`;
}

function seconds(ms: number): string {
  return (ms / 1000).toFixed(1);
}

export function testResultText(result: TestResult, model: Model, models: readonly Model[], live: boolean): string {
  if (result.state !== 'works') return `Test failed: ${endSentence(result.reason || stateReason(model, null))}`;
  if (isLocalModel(model.id)) return `${model.label} is ready on this Mac (${seconds(result.ms)} s).${result.reason ? ` ${endSentence(result.reason)}` : ''}`;
  if (!live && !result.servedModel) return `Key and model check out (${seconds(result.ms)} s). No model ran yet.`;
  return `${modelName(result.servedModel ?? model.id, models)} answered in ${seconds(result.ms)} s.`;
}

export function ModelStatusLine(p: ModelStatusLineProps) {
  const [, tick] = useState(0);
  const [testing, setTesting] = useState<'quick' | 'live' | null>(null);
  const [result, setResult] = useState<{ text: string; offerLive: boolean } | null>(null);
  const model = p.models.find((m) => m.id === p.modelId);

  useEffect(() => {
    const timer = window.setInterval(() => tick((n) => n + 1), 30_000);
    return () => window.clearInterval(timer);
  }, []);

  useEffect(() => setResult(null), [p.modelId]);

  async function run(live: boolean) {
    if (!model || testing) return;
    setTesting(live ? 'live' : 'quick');
    try {
      const r = await testModel(model.id, live, p.fetchFn);
      const ranNoModel = !live && !isLocalModel(model.id) && r.state === 'works' && !r.servedModel;
      setResult({ text: testResultText(r, model, p.models, live), offerLive: ranNoModel });
      p.onTested(r);
    } finally {
      setTesting(null);
    }
  }

  return (
    <div className="model-status" data-testid="model-status">
      <span className="model-status-text">{statusLineText(p.modelId, p.models, p.status, p.loading)}</span>
      {model && (
        <button
          type="button"
          className="btn-quiet"
          disabled={!!testing}
          title="Checks your key and that this model is on offer. No model runs and it costs nothing."
          onClick={() => void run(false)}
        >
          {testing === 'quick' ? 'testing…' : 'test'}
        </button>
      )}
      <button type="button" className="btn-quiet" onClick={p.onOpenKey}>
        key · {shortKeyLabel(p.status?.key)}
      </button>
      {result && <span className="model-test-result" role="status">{result.text}</span>}
      {result?.offerLive && (
        <button
          type="button"
          className="btn-quiet"
          disabled={!!testing}
          title="Sends one tiny real request to the model. It may cost a small fraction of a cent."
          onClick={() => void run(true)}
        >
          {testing === 'live' ? 'asking…' : 'try a one-word answer'}
        </button>
      )}
    </div>
  );
}
