// The export bar: "↗ ttf", "install →" (in the desktop shell, after a ttf) and "↗ kit". Fonts are
// built in the studio worker; every outcome is recorded in the build history. A design changed from
// a real typeface passes its licence gate first, and carries the names the gate gives.
import { useEffect, useRef, useState } from 'react';
import { IN_SHELL } from '../../bridge/shell';
import { copyText } from '../../bridge/clipboard';
import { saveBlob } from '../../kit/exportKit';
import type { StudioBuildInput } from '../build';
import type { GateResult } from '../reading/licence';
import type { FontWork } from './studioWork';
import { StaleWork, type StudioWork } from './studioWork';
import { LINUX_ACTIVATION } from './platformTexts';

export interface ExportCounts {
  letters: number;
  generated: number;
  hand: number;
}

export interface ExportRecord {
  kind: 'ttf' | 'kit' | 'install';
  glyphCount?: number;
  fileName?: string;
  installedPath?: string;
}

export interface ExportBarProps {
  work: StudioWork;
  input: () => StudioBuildInput & { overrides?: unknown };
  counts: ExportCounts;
  onRecord(record: ExportRecord): { note?: string; earlierInstall?: string | null };
  install?: (filename: string, bytes: Uint8Array) => Promise<{ installedPath: string; alreadyExisted: boolean; activated: boolean; note?: string }>;
  uninstall?: (path: string) => Promise<unknown>;
  inShell?: boolean;
  /** The licence verdict for the name being exported; null when the letters are not a typeface's own. */
  gate?: (() => GateResult | null) | null;
  /** Each font saved by "↗ ttf", once it is downloaded. */
  onExported?(font: FontWork): void;
}

type Refusal = Extract<GateResult, { ok: false }>;

type TtfState =
  | { phase: 'idle' }
  | { phase: 'empty' }
  | { phase: 'building' }
  | { phase: 'saved'; font: FontWork; text: string }
  | { phase: 'failed'; message: string };

type InstallState =
  | { phase: 'idle' }
  | { phase: 'installing' }
  | { phase: 'installed'; text: string; title: string }
  | { phase: 'off'; file: string; title: string }
  | { phase: 'failed'; message: string };

type KitState = { phase: 'idle' } | { phase: 'empty' } | { phase: 'building' } | { phase: 'saved' } | { phase: 'failed'; message: string };

export function idleTitle(c: ExportCounts): string {
  let text = `Export ${c.letters} ${c.letters === 1 ? 'letter' : 'letters'} as a TrueType font`;
  if (c.generated) text += ` · ${c.generated} from the dials`;
  if (c.hand) text += ` · ${c.hand} by hand`;
  return `${text}.`;
}

export function ExportBar({ work, input, counts, onRecord, install, uninstall, inShell = IN_SHELL, gate = null, onExported }: ExportBarProps) {
  const [ttf, setTtf] = useState<TtfState>({ phase: 'idle' });
  const [inst, setInst] = useState<InstallState>({ phase: 'idle' });
  const [kit, setKit] = useState<KitState>({ phase: 'idle' });
  const [note, setNote] = useState<string | null>(null);
  const [copied, setCopied] = useState<string | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);
  const later = (ms: number, fn: () => void) => timers.current.push(setTimeout(fn, ms));
  const [refusal, setRefusal] = useState<Refusal | null>(null);
  const [refusalOpen, setRefusalOpen] = useState(false);

  /** The build input with the gate's names, or null (and the refusal shown) when the licence forbids it. */
  const gatedInput = (): (StudioBuildInput & { overrides?: unknown }) | null => {
    const verdict = gate?.() ?? null;
    if (verdict && !verdict.ok) {
      setRefusal(verdict);
      setRefusalOpen(true);
      return null;
    }
    setRefusal(null);
    setRefusalOpen(false);
    return verdict ? { ...input(), names: verdict.names } : input();
  };
  // The refusal holds only while the gate still refuses: a new name lifts it.
  const stillRefused = refusal ? gate?.() : null;
  const refusedNow = stillRefused && !stillRefused.ok ? stillRefused : null;

  const exportTtf = async () => {
    const gated = gatedInput();
    if (!gated) return;
    if (counts.letters === 0) {
      setTtf({ phase: 'empty' });
      later(1800, () => setTtf({ phase: 'idle' }));
      return;
    }
    setTtf({ phase: 'building' });
    setInst({ phase: 'idle' });
    try {
      const font = await work.run('export', 'font', gated);
      saveBlob(new Blob([font.bytes as BlobPart], { type: 'font/ttf' }), font.filename);
      onExported?.(font);
      const skipped = font.skipped.length;
      setTtf({ phase: 'saved', font, text: `✓ saved · ${font.glyphCount} glyphs${skipped ? ` · ${skipped} not drawn` : ''}` });
      setNote(onRecord({ kind: 'ttf', glyphCount: font.glyphCount, fileName: font.filename }).note ?? null);
      if (!inShell) later(3500, () => setTtf({ phase: 'idle' }));
    } catch (error) {
      if (error instanceof StaleWork) return;
      const message = error instanceof Error ? error.message : String(error);
      console.error('[export-ttf] failed:', error);
      setTtf({ phase: 'failed', message });
      later(4000, () => setTtf({ phase: 'idle' }));
    }
  };

  const installFont = async () => {
    if (ttf.phase !== 'saved' || !install) return;
    const { font } = ttf;
    setInst({ phase: 'installing' });
    try {
      const result = await install(font.filename, font.bytes);
      const recorded = onRecord({ kind: 'install', glyphCount: font.glyphCount, fileName: font.filename, installedPath: result.installedPath });
      let extra = '';
      // The same names installed twice confuse apps: the studio's own earlier install goes.
      const earlier = recorded.earlierInstall;
      if (earlier && earlier !== result.installedPath && uninstall) {
        try {
          await uninstall(earlier);
          extra = ` The earlier install (${earlier}) was taken off.`;
        } catch (error) {
          extra = ` The earlier install (${earlier}) could not be taken off: ${error instanceof Error ? error.message : String(error)}`;
        }
      }
      if (!result.activated) {
        setInst({ phase: 'off', file: font.filename, title: result.note ?? LINUX_ACTIVATION.fallbackTitle });
        return;
      }
      setInst({
        phase: 'installed',
        text: result.alreadyExisted ? '✓ already installed' : '✓ installed',
        title: `Installed and switched on (${result.installedPath}). An app that was already open may need a restart to list it.${extra}`,
      });
      if (recorded.note || extra) setNote(`${recorded.note ?? ''}${extra}`.trim());
      later(6000, () => setInst({ phase: 'idle' }));
    } catch (error) {
      console.error('[export-ttf] install failed:', error);
      setInst({ phase: 'failed', message: error instanceof Error ? error.message : String(error) });
      later(4000, () => setInst({ phase: 'idle' }));
    }
  };

  const exportKit = async () => {
    const gated = gatedInput();
    if (!gated) return;
    if (counts.letters === 0) {
      setKit({ phase: 'empty' });
      later(1800, () => setKit({ phase: 'idle' }));
      return;
    }
    setKit({ phase: 'building' });
    try {
      const result = await work.run('export-kit', 'kit', gated);
      saveBlob(new Blob([result.bytes as BlobPart], { type: 'application/zip' }), result.filename);
      setKit({ phase: 'saved' });
      setNote(onRecord({ kind: 'kit', glyphCount: result.glyphCount, fileName: result.fontFilename }).note ?? null);
      later(3500, () => setKit({ phase: 'idle' }));
    } catch (error) {
      if (error instanceof StaleWork) return;
      console.error('[export-kit] failed:', error);
      setKit({ phase: 'failed', message: error instanceof Error ? error.message : String(error) });
      later(4000, () => setKit({ phase: 'idle' }));
    }
  };

  const ttfText = refusedNow ? (refusedNow.kind === 'name' ? '↗ ttf · rename first' : 'ttf · study only') : { idle: '↗ ttf', empty: 'draw a letter first', building: 'building…', saved: ttf.phase === 'saved' ? ttf.text : '', failed: 'export failed' }[ttf.phase];
  const ttfTitle =
    ttf.phase === 'failed' ? ttf.message : ttf.phase === 'saved' && ttf.font.skipped.length ? `Not in the font (not drawn): ${ttf.font.skipped.join(', ')}` : idleTitle(counts);
  const kitText = { idle: '↗ kit', empty: 'draw a letter first', building: 'bundling…', saved: '✓ kit saved', failed: 'kit failed' }[kit.phase];
  const installText = { idle: 'install →', installing: 'installing…', installed: inst.phase === 'installed' ? inst.text : '', off: '⚠ not switched on', failed: 'install failed' }[inst.phase];

  return (
    <div className="glyph-export-bar" role="group" aria-label="export">
      <button type="button" className="btn" title={ttfTitle} onClick={exportTtf} disabled={ttf.phase === 'building'}>
        {ttfText}
      </button>
      {inShell && ttf.phase === 'saved' && (
        <button
          type="button"
          className="btn"
          onClick={installFont}
          disabled={inst.phase === 'installing'}
          title={inst.phase === 'installed' || inst.phase === 'off' ? inst.title : inst.phase === 'failed' ? inst.message : undefined}
        >
          {installText}
        </button>
      )}
      <button
        type="button"
        className="btn"
        title={kit.phase === 'failed' ? kit.message : 'The same font plus a README and a file Typestead can reopen later to keep editing. The font works on its own, always.'}
        onClick={exportKit}
        disabled={kit.phase === 'building'}
      >
        {kitText}
      </button>
      {refusal && refusalOpen && (
        <div className="glyph-popover" role="dialog" aria-label="not exported">
          <p>{refusal.why}</p>
          <p>{refusal.fix}</p>
          <button type="button" className="btn-quiet" onClick={() => setRefusalOpen(false)}>
            got it
          </button>
        </div>
      )}
      {inst.phase === 'off' && (
        <div className="glyph-popover" role="dialog" aria-label="not switched on">
          <p>{LINUX_ACTIVATION.notSwitchedOn(inst.file)}</p>
          <p>{LINUX_ACTIVATION.runThis}</p>
          <code className="selectable">{LINUX_ACTIVATION.line}</code>
          <button
            type="button"
            className="btn-quiet"
            onClick={async () => {
              setCopied((await copyText(LINUX_ACTIVATION.line)) ? '✓ copied' : 'copy failed: select the line');
              later(2000, () => setCopied(null));
            }}
          >
            {copied ?? 'copy the line'}
          </button>
          <p>{LINUX_ACTIVATION.reassurance}</p>
          <button type="button" className="btn-quiet" onClick={installFont}>
            try again
          </button>
          <button type="button" className="btn-quiet" onClick={() => setInst({ phase: 'idle' })}>
            close
          </button>
        </div>
      )}
      {note && <p className="glyph-note" role="status">{note}</p>}
    </div>
  );
}
