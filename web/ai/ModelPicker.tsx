// The model picker: the chosen model with its chips, and a list grouped by tier.
import { useEffect, useImperativeHandle, useRef, useState, type Ref } from 'react';
import { shortKeyLabel } from './keySummary';
import {
  TIER_GROUPS,
  canPick,
  costLabel,
  inputLabel,
  modelState,
  recentFailure,
  stateLabel,
  stateReason,
  stateTone,
  whenLabel,
  type Model,
  type ModelStatus,
} from './models';
import { endSentence } from './sentences';
import './ai.css';

export interface ModelPickerHandle {
  open(): void;
}

export interface ModelPickerProps {
  slot: 'model' | 'a' | 'b';
  models: readonly Model[];
  status: ModelStatus | null;
  value: string;
  onChange(id: string): void;
  disabled?: boolean;
  onOpenKey(): void;
  handle?: Ref<ModelPickerHandle>;
}

export function ModelChips({ model, status }: { model: Model; status: ModelStatus | null }) {
  const state = modelState(model, status);
  const failed = !!recentFailure(model, status);
  return (
    <span className="model-chips">
      <span className={`chip tone-${stateTone(state, failed)}`}>{stateLabel(model, state, failed)}</span>
      <span className="chip tone-muted">{costLabel(model)}</span>
      <span className="chip tone-muted">{inputLabel(model)}</span>
    </span>
  );
}

/** The line under a model in the list: why it cannot be picked, its last failure, or its notes. */
export function modelRowNote(model: Model, status: ModelStatus | null): string {
  if (!canPick(model, status)) return stateReason(model, status);
  const failure = recentFailure(model, status);
  if (failure) return `Did not answer ${whenLabel(failure.at)}. ${endSentence(failure.reason || stateReason(model, status))}`;
  return model.notes ?? '';
}

export function ModelPicker(p: ModelPickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const rows = useRef<(HTMLButtonElement | null)[]>([]);
  const chosen = p.models.find((m) => m.id === p.value);
  useImperativeHandle(p.handle, () => ({ open: () => !p.disabled && setOpen(true) }), [p.disabled]);

  const ordered = TIER_GROUPS.map(([tier, title]) => ({ tier, title, models: p.models.filter((m) => m.tier === tier) })).filter((g) => g.models.length);
  const flat = ordered.flatMap((g) => g.models);

  useEffect(() => {
    if (p.disabled) setOpen(false);
  }, [p.disabled]);

  useEffect(() => {
    if (!open) return;
    const outside = (e: PointerEvent) => {
      if (root.current && !root.current.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', outside);
    // Rows are numbered in the order they are shown (by tier), not the catalogue's order.
    const selected = flat.findIndex((m) => m.id === p.value);
    rows.current[Math.max(0, selected)]?.focus();
    return () => document.removeEventListener('pointerdown', outside);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);


  function onListKey(e: React.KeyboardEvent) {
    if (e.key === 'Escape') {
      e.preventDefault();
      e.stopPropagation();
      setOpen(false);
      return;
    }
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const at = rows.current.findIndex((r) => r === document.activeElement);
    const step = e.key === 'ArrowDown' ? 1 : -1;
    const next = (at + step + flat.length) % flat.length;
    rows.current[next]?.focus();
  }

  return (
    <div className="model-picker" ref={root} data-slot={p.slot}>
      <span className="label">{p.slot}</span>
      <button
        type="button"
        className="model-picker-button"
        aria-haspopup="listbox"
        aria-expanded={open}
        disabled={p.disabled}
        title={p.disabled ? 'wait for the current brief to finish' : 'pick a model'}
        onClick={() => setOpen((o) => !o)}
      >
        <span className="model-label">{chosen?.label ?? 'pick a model'}</span>
        {chosen && <ModelChips model={chosen} status={p.status} />}
      </button>
      {open && (
        <div className="model-list" role="listbox" aria-label={`models for ${p.slot}`} onKeyDown={onListKey}>
          {ordered.map((group) => (
            <div key={group.tier} className="model-group">
              <p className="label">{group.title}</p>
              {group.models.map((m) => {
                const index = flat.indexOf(m);
                const pickable = canPick(m, p.status);
                return (
                  <button
                    key={m.id}
                    ref={(el) => {
                      rows.current[index] = el;
                    }}
                    type="button"
                    role="option"
                    aria-selected={m.id === p.value}
                    aria-disabled={!pickable}
                    className={`model-row${m.id === p.value ? ' is-on' : ''}`}
                    onClick={() => {
                      if (!pickable) return;
                      p.onChange(m.id);
                      setOpen(false);
                    }}
                  >
                    <span className="model-label">
                      {m.label}
                      {m.recommended && <span className="chip tone-muted">recommended</span>}
                    </span>
                    <ModelChips model={m} status={p.status} />
                    {modelRowNote(m, p.status) && <span className="model-note">{modelRowNote(m, p.status)}</span>}
                    {m.warning && <span className="model-note coral">{m.warning}</span>}
                  </button>
                );
              })}
            </div>
          ))}
          <div className="model-list-foot">
            <p>One OpenRouter key works for every cloud model here.</p>
            <button
              type="button"
              className="link-button"
              onClick={() => {
                setOpen(false);
                p.onOpenKey();
              }}
            >
              your OpenRouter key · {shortKeyLabel(p.status?.key)} →
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
