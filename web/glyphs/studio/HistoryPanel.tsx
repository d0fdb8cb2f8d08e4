// The build history: keep a snapshot, bring a build back, take an installed build off this
// computer, forget an entry, and start over. Destructive buttons ask twice and disarm after 4 s.
import { useEffect, useRef, useState } from 'react';
import { addBuild, historyRow, isInstalled, newBuildId, readBuilds, writeBuilds, type Build, type BuildKind } from './buildHistory';
import { isEmptySnapshot, removeDesign, restoreSnapshot, snapshotOf } from './designStore';
import { reopenKitFile } from './sketchRecipe';

export interface HistoryPanelProps {
  name: string;
  family: string;
  fontFamily: string | null;
  /** A fresh, unchanged start: not worth a history entry. */
  pristine: boolean;
  /** Reloads the design from storage (after bring back and start over). */
  onReload(): void;
  uninstall?: (path: string) => Promise<unknown>;
}

const DISARM_MS = 4000;

function useArmed(): [string | null, (id: string) => boolean] {
  const [armed, setArmed] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const press = (id: string) => {
    clearTimeout(timer.current);
    if (armed === id) {
      setArmed(null);
      return true;
    }
    setArmed(id);
    timer.current = setTimeout(() => setArmed(null), DISARM_MS);
    return false;
  };
  return [armed, press];
}

export function HistoryPanel({ name, family, fontFamily, pristine, onReload, uninstall }: HistoryPanelProps) {
  const [builds, setBuilds] = useState<Build[]>(() => readBuilds(name));
  const [note, setNote] = useState<string | null>(null);
  const [kept, setKept] = useState<string | null>(null);
  const [armed, press] = useArmed();
  const refresh = () => setBuilds(readBuilds(name));
  useEffect(() => setBuilds(readBuilds(name)), [name]);

  const keep = (kind: BuildKind): { ok: boolean; note?: string } => {
    const snapshot = snapshotOf(name);
    const result = addBuild(name, { id: newBuildId(Date.now()), at: Date.now(), kind, family: family || fontFamily || 'Untitled', snapshot });
    refresh();
    return result;
  };
  const worthKeeping = () => !isEmptySnapshot(snapshotOf(name)) && !pristine;

  const keepSnapshot = () => {
    const r = keep('snapshot');
    setKept(r.ok ? '✓ kept in history' : 'could not keep it · storage full');
    setNote(r.note ?? null);
    setTimeout(() => setKept(null), 2500);
  };

  const bringBack = (b: Build) => {
    if (worthKeeping()) {
      const r = keep('before-restore');
      if (!r.ok) return setNote(r.note ?? null);
    }
    const result = restoreSnapshot(name, b.snapshot);
    if (!result.ok) return setNote(`Could not bring it back: ${result.message}`);
    onReload();
  };

  const reopenKit = async (file: File) => {
    const problem = await reopenKitFile(name, file, worthKeeping() ? family || fontFamily || 'Untitled' : null);
    if (problem) setNote(problem);
    else onReload();
  };

  const startOver = () => {
    if (!press('start-over')) return;
    if (worthKeeping()) {
      const r = keep('before-start-over');
      // With no copy kept, starting over would lose this design: it asks once more.
      if (!r.ok) {
        setNote(`${r.note ?? ''} Starting over now would erase this design with no copy kept. Export the ttf first.`.trim());
        return;
      }
    }
    removeDesign(name);
    onReload();
  };

  const takeOff = async (b: Build) => {
    if (!press(`off:${b.id}`) || !uninstall || !b.installedPath) return;
    const file = b.installedPath.split('/').pop() ?? b.installedPath;
    try {
      // The command answers true when it removed a file, false when nothing was there.
      const gone = (await uninstall(b.installedPath)) === false;
      writeBuilds(name, readBuilds(name).map((x) => (x.id === b.id ? { ...x, removed: true } : x)));
      setNote(gone ? `${file} was already gone from your Fonts folder.` : `${file} is off this computer. Apps that were open may still list it until you restart them.`);
    } catch (error) {
      setNote(`Could not take it off: ${error instanceof Error ? error.message : String(error)}`);
    }
    refresh();
  };

  const forget = (b: Build) => {
    if (!press(`forget:${b.id}`)) return;
    writeBuilds(name, readBuilds(name).filter((x) => x.id !== b.id));
    refresh();
  };

  const startOverTitle = fontFamily
    ? `Back to ${fontFamily} as it first opened: dials, letters, points, spacing, kerning and name. This version is kept in the history first.`
    : 'Back to a fresh start: dials, letters, points, spacing, kerning and name. This version is kept in the history first.';

  return (
    <section className="glyph-history" aria-label="history">
      <div className="glyph-history-actions">
        <button type="button" className="btn-quiet" title="Keep this typeface as it is now in its history, to bring back later (on this device; nothing is sent anywhere)." onClick={keepSnapshot}>
          {kept ?? '↗ keep a snapshot'}
        </button>
        <button type="button" className="btn-quiet" title={startOverTitle} onClick={startOver}>
          {armed === 'start-over' ? 'sure? click again' : '↺ start over'}
        </button>
        <label className="btn-quiet glyph-reopen" title="Open a sketch kit (its zip or recipe.json) to keep editing it here. The current version is kept in the history first.">
          ↙ open a kit
          <input
            type="file"
            accept=".zip,.json,application/zip,application/json"
            aria-label="open a kit"
            hidden
            onChange={(e) => {
              const file = e.target.files?.[0];
              e.target.value = '';
              if (file) void reopenKit(file);
            }}
          />
        </label>
      </div>
      {note && <p className="glyph-note" role="status">{note}</p>}
      {builds.map((b) => (
        <div key={b.id} className="glyph-history-row">
          <span>{historyRow(b)}</span>
          <button type="button" className="btn-quiet" onClick={() => bringBack(b)}>
            bring back
          </button>
          {isInstalled(b) && uninstall && (
            <button type="button" className="btn-quiet" onClick={() => void takeOff(b)}>
              {armed === `off:${b.id}` ? 'sure? click again' : 'take off this computer'}
            </button>
          )}
          <button type="button" className="btn-quiet" onClick={() => forget(b)}>
            {armed === `forget:${b.id}` ? 'forget it? click again' : 'forget'}
          </button>
        </div>
      ))}
    </section>
  );
}
