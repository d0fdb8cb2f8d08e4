// Where a brief is written: intent, colour and picture chips, the text, files, screen capture and send.
import { useRef, useState } from 'react';
import type { Intent } from '../ai/suggest';
import { ACCEPT, filesFrom } from './attachments';

// The send key as Linux keyboards name it: Ctrl, not the Mac's Command (both send).
const SEND_KEY = 'Ctrl+↵';

export type CaptureMode = 'screen' | 'area';

export interface ComposerProps {
  busy: boolean;
  input: string;
  onInput(text: string): void;
  intent: Intent;
  onIntent(intent: Intent): void;
  color: string | null;
  onRemoveColor(): void;
  image: string | null;
  onRemoveImage(): void;
  onWhatFont(): void;
  onFiles(files: File[]): void;
  onCapture(mode: CaptureMode, delaySeconds: number): void;
  capturing: boolean;
  /** The file being read while attachments are read, with a way to stop. */
  reading: { name: string; index: number; total: number } | null;
  onStopReading(): void;
  onSend(): void;
}

export function Composer(p: ComposerProps) {
  const fileInput = useRef<HTMLInputElement>(null);
  const [captureOpen, setCaptureOpen] = useState(false);
  const canSend = !p.busy && (p.input.trim() !== '' || !!p.image);
  const placeholder = p.busy ? 'Thinking…' : p.color ? 'What is the piece, and what should this color and its type say?' : 'What are you designing?';

  return (
    <div className="composer">
      <div className="composer-row">
        <span className="label">intent</span>
        <button type="button" className={`btn-quiet${p.intent === 'read' ? ' is-on' : ''}`} aria-pressed={p.intent === 'read'} title="functional, legible: for body and reading" onClick={() => p.onIntent('read')}>
          read first
        </button>
        <button type="button" className={`btn-quiet${p.intent === 'stop' ? ' is-on' : ''}`} aria-pressed={p.intent === 'stop'} title="expressive, stopping power: for headlines and posters" onClick={() => p.onIntent('stop')}>
          stop first
        </button>
      </div>
      {p.color && (
        <div className="chip-row">
          <span className="swatch" style={{ background: p.color }} />
          <span>{p.color.toUpperCase()} from the color lab · goes with your next message</span>
          <button type="button" className="btn-quiet" onClick={p.onRemoveColor}>
            remove
          </button>
        </div>
      )}
      {p.image && (
        <div className="chip-row" data-testid="image-chip">
          <img className="thumb" src={p.image} alt="" />
          <span>image attached</span>
          <button type="button" className="btn-quiet" disabled={p.busy} onClick={p.onWhatFont}>
            ↗ what font is this?
          </button>
          <button type="button" className="btn-quiet" onClick={p.onRemoveImage}>
            remove
          </button>
        </div>
      )}
      {p.reading && (
        <div className="chip-row" role="status" data-testid="reading-files">
          <span>
            reading {p.reading.name}…{p.reading.total > 1 ? ` · ${p.reading.index} of ${p.reading.total}` : ''}
          </span>
          <button type="button" className="btn-quiet" onClick={p.onStopReading}>
            stop reading
          </button>
        </div>
      )}
      <textarea
        aria-label="your brief"
        placeholder={placeholder}
        value={p.input}
        rows={3}
        onChange={(e) => p.onInput(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.metaKey || e.ctrlKey)) {
            e.preventDefault();
            if (canSend) p.onSend();
          }
        }}
        onPaste={(e) => {
          const files = filesFrom(e.clipboardData);
          if (files.length) {
            e.preventDefault();
            p.onFiles(files);
          }
        }}
      />
      <div className="composer-row">
        <button type="button" className="btn-quiet" title="a picture, a PDF, a Word file, Markdown or text" onClick={() => fileInput.current?.click()}>
          + file
        </button>
        <input
          ref={fileInput}
          type="file"
          multiple
          accept={ACCEPT}
          hidden
          data-testid="file-input"
          onChange={(e) => {
            const files = Array.from(e.target.files ?? []);
            e.target.value = '';
            if (files.length) p.onFiles(files);
          }}
        />
        <div className="capture-menu">
          <button type="button" className="btn-quiet" aria-expanded={captureOpen} disabled={p.capturing} title="capture the screen and attach the picture" onClick={() => setCaptureOpen((o) => !o)}>
            {p.capturing ? 'capturing…' : 'capture screen'}
          </button>
          {captureOpen && (
            <div className="menu" role="menu">
              {(
                [
                  ['screen', 0, 'whole screen now'],
                  ['screen', 3, 'whole screen in 3 s'],
                  ['area', 0, 'an area now'],
                  ['area', 3, 'an area in 3 s'],
                ] as const
              ).map(([mode, delay, label]) => (
                <button
                  key={label}
                  type="button"
                  role="menuitem"
                  className="btn-quiet"
                  onClick={() => {
                    setCaptureOpen(false);
                    p.onCapture(mode, delay);
                  }}
                >
                  {label}
                </button>
              ))}
            </div>
          )}
        </div>
        <span className="label hint">{SEND_KEY} · drop or paste an image</span>
        <button type="button" className="btn btn-ink send" disabled={!canSend} title={p.busy ? 'thinking…' : canSend ? undefined : 'type a brief or attach an image first'} onClick={p.onSend}>
          send →
        </button>
      </div>
    </div>
  );
}
