// Asks for the machine's fonts (or a rescan in the app), or takes uploaded font files instead.
import { useRef, useState } from 'react';
import { ChromiumRequiredError, FontAccessDeniedError, type AccessKind } from './access';
import { readUploads } from './uploads';
import type { UiFont } from './uiFont';

export interface AccessDialogProps {
  access: AccessKind;
  scan(): Promise<UiFont[]>;
  /** The machine's faces, replacing the previous scan. */
  onScanned(fonts: UiFont[], fromNative: boolean): void;
  /** Uploaded faces, added to the library. */
  onUploaded(fonts: UiFont[]): void;
  onClose(): void;
}

export function scanErrorMessage(error: unknown): string {
  if (error instanceof ChromiumRequiredError) {
    return 'This browser cannot read local fonts (Chromium required). Upload .ttf / .otf files below instead, or use the native app.';
  }
  if (error instanceof FontAccessDeniedError) {
    return 'Permission denied. Use upload, or grant access from the site permissions menu.';
  }
  return `Couldn't read fonts: ${error instanceof Error ? error.message : String(error)}`;
}

export function AccessDialog({ access, scan, onScanned, onUploaded, onClose }: AccessDialogProps) {
  const [busy, setBusy] = useState<'scan' | { files: number } | null>(null);
  const [error, setError] = useState<string | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const supported = access === 'supported-native' || access === 'supported-browser';

  const allow = async () => {
    setBusy('scan');
    setError(null);
    try {
      onScanned(await scan(), access === 'supported-native');
      onClose();
    } catch (e) {
      setError(scanErrorMessage(e));
    } finally {
      setBusy(null);
    }
  };

  const upload = (files: FileList | null) => {
    const list = Array.from(files ?? []);
    if (picker.current) picker.current.value = '';
    if (list.length === 0) return;
    setBusy({ files: list.length });
    setError(null);
    const fonts = readUploads(list);
    setBusy(null);
    if (fonts.length === 0) {
      setError('No .ttf, .otf, .woff, or .ttc fonts found in that selection.');
      return;
    }
    onUploaded(fonts);
    onClose();
  };

  return (
    <div className="overlay access-overlay">
      <div className="access-dialog" role="dialog" aria-modal="true" aria-labelledby="access-heading">
        <p className="label">typestead · access</p>
        <h2 id="access-heading" className="display-italic">
          read your local fonts<span className="coral">?</span>
        </h2>
        <p>
          Typestead reads the typefaces installed on your machine to show them in the library. Browsers expose this
          through a permission prompt. Yours, not ours.
        </p>
        <ul className="access-points">
          <li>Names, families, styles, and bytes stay on your device.</li>
          <li>Nothing is uploaded. Nothing is logged on a server.</li>
          <li>Revoke access anytime in your browser's site settings.</li>
          <li>Or skip it and drop .ttf / .otf files in directly.</li>
        </ul>
        {access === 'unsupported-browser' && (
          <p className="access-note">
            <strong>Chromium required.</strong> The browser API runs in Chrome, Edge, Brave, and Opera. The native app
            removes this dependency entirely.
          </p>
        )}
        {access === 'insecure-context' && (
          <p className="access-note">
            <strong>Secure context required.</strong> Reading local fonts needs HTTPS or localhost. Drop font files in
            below instead.
          </p>
        )}
        {error && (
          <p className="access-error coral" role="alert">
            {error}
          </p>
        )}
        <div className="row">
          {supported && (
            <button type="button" className="btn btn-ink" disabled={busy !== null} onClick={allow}>
              {busy === 'scan' ? 'requesting…' : 'allow font access'}
            </button>
          )}
          <label className="btn">
            {busy && typeof busy === 'object'
              ? `reading ${busy.files} ${busy.files === 1 ? 'file' : 'files'}`
              : 'upload .ttf / .otf'}
            <input
              ref={picker}
              type="file"
              multiple
              hidden
              accept=".ttf,.otf,.woff,.woff2,.ttc"
              aria-label="upload font files"
              onChange={(e) => upload(e.target.files)}
            />
          </label>
          <button type="button" className="btn" onClick={onClose}>
            skip
          </button>
        </div>
      </div>
    </div>
  );
}
