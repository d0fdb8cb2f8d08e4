// The model line of the conversation: the cloud model that answers, its status and tests, and the
// key panel, which stays open while the key is missing or rejected.
import { useRef } from 'react';
import { KeyPanel } from '../ai/KeyPanel';
import { ModelPicker, type ModelPickerHandle } from '../ai/ModelPicker';
import { ModelStatusLine } from '../ai/ModelStatusLine';
import { isLocalModel } from '../ai/models';
import { onDeviceMessage } from './mentorModel';
import type { MentorModelState } from './useMentorModel';
import '../ai/ai.css';

export function ModelBar({ m, streaming }: { m: MentorModelState; streaming: boolean }) {
  const picker = useRef<ModelPickerHandle>(null);
  const { settings, choice } = m;
  const cloud = (settings.catalogue?.models ?? []).filter((x) => !isLocalModel(x.id));
  const openKey = () => m.setKeyOpen(true);

  return (
    <div className="mentor-model" aria-label="who answers">
      {!choice && <p className="mentor-muted">Checking models…</p>}
      {choice?.kind === 'none' && (
        <div className="mentor-problem" role="alert">
          <p>{choice.message}</p>
          <div className="mentor-row">
            <button type="button" className="btn" onClick={() => void settings.reload()}>retry</button>
            <button type="button" className="btn-quiet" onClick={openKey}>your OpenRouter key</button>
          </div>
        </div>
      )}
      {choice?.kind === 'on-device' && (
        <div className="mentor-problem" role="alert">
          <p>{onDeviceMessage(choice.picked)}</p>
          <div className="mentor-row">
            {choice.instead && (
              <button type="button" className="btn" onClick={() => m.pick(choice.instead!.id)}>use {choice.instead.label}</button>
            )}
            <button type="button" className="btn-quiet" onClick={() => picker.current?.open()}>pick a cloud model</button>
          </div>
        </div>
      )}
      {choice && choice.kind !== 'none' && (
        <>
          <ModelPicker
            slot="model"
            models={cloud}
            status={settings.status}
            value={choice.kind === 'ready' ? choice.model.id : ''}
            disabled={streaming}
            handle={picker}
            onChange={m.pick}
            onOpenKey={openKey}
          />
          {choice.kind === 'ready' && (
            <ModelStatusLine modelId={choice.model.id} models={cloud} status={settings.status} loading={settings.loading} onTested={settings.tested} onOpenKey={openKey} />
          )}
        </>
      )}
      {m.keyOpen && (
        <KeyPanel
          keyStatus={settings.status?.key ?? null}
          localCanRun={false}
          onKeyChanged={(key) => {
            m.setKeyOpen(true);
            settings.keyChanged(key);
          }}
          onClose={m.keyForced ? undefined : () => m.setKeyOpen(false)}
        />
      )}
    </div>
  );
}
