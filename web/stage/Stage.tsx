// The stage: the picked typeface set live in an editable wordmark, tuned with sliders, and from
// here saved, copied as CSS, exported as a kit, installed and committed.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { copyText } from '../bridge/clipboard';
import { installFontBytes } from '../bridge/nativeFonts';
import { IN_SHELL } from '../bridge/shell';
import { COMMIT_EVENT } from '../app/events';
import { useFrame } from '../app/frameContext';
import type { StageProps } from '../app/surfaces';
import { buildExportKitBytes, downloadExportKit, saveBlob } from '../kit/exportKit';
import { KIT_FAILURE_LOG_PREFIX, KIT_FAILURE_PANEL } from '../kit/kitFailure';
import { cssFamily, isUserInstalled, quoteFamily } from '../library/cssFamily';
import { library } from '../library/store';
import type { TuningHints, UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';
import { addRecipe } from '../recipes/recipeStore';
import { recordAction } from '../telemetry/actions';
import { FailurePanel } from '../telemetry/FailurePanel';
import { errorMessage, initialInstallState, installTuned, INSTALL_LOG_PREFIX, type InstallDeps, type InstallState } from './install';
import { InstallButton, InstallFailure } from './InstallControl';
import { EXPORT_PANEL, exportAction, exportLog, exportName, exportStatus, runExport, type CompositionKind, type ExportState, type ExportWhat } from './imageExports';
import { KerningMarkers } from './kerning/KerningMarkers';
import { drawnNudges } from './kerning/measure';
import { RecipeChips } from './RecipeChips';
import { ContrastChip, MetricsReadout, XHeightChip } from './StageChips';
import { StageEmpty } from './StageEmpty';
import {
  axesOf,
  cleanHints,
  commitRecipe,
  cssText,
  differsFromFace,
  effectiveTuning,
  hintsSummary,
  liveRecipe,
  NO_OVERRIDES,
  saveRecipe,
  variationSettings,
  type Nudges,
  type Overrides,
} from './tuning';
import { TuningPanel } from './TuningPanel';
import { CompositionPicker } from './CompositionPicker';
import type { Render } from './useThumbnails';
import { tuningStore } from './tuningStore';
import { useInstancedFamily, useReadiness } from './useStageFace';
import { Wordmark } from './Wordmark';
import { WORDMARK_DEFAULT } from './wordmarkText';
import './stage.css';

type CommitState = { kind: 'idle' } | { kind: 'working' } | { kind: 'done' } | { kind: 'error'; message: string };
type KitState = { kind: 'idle' } | { kind: 'building' } | { kind: 'done' } | { kind: 'error'; message: string };

const COMMIT_DONE_MS = 2200;
const COMMIT_ERROR_MS = 4000;
const COPIED_MS = 1600;
const SAVED_MS = 1800;
const NOTE_MS = 5000;

export interface StageDeps {
  inShell: boolean;
  install: InstallDeps['install'];
  download: InstallDeps['download'];
  copy(text: string): Promise<boolean>;
}

const defaultDeps: StageDeps = { inShell: IN_SHELL, install: (f, b) => installFontBytes(f, b), download: saveBlob, copy: (t) => copyText(t) };

// Kept across picks and remounts: the wordmark text is the user's, not the face's.
let lastWordmark = WORDMARK_DEFAULT;

/** A new pick or new hints start a fresh tuning (nudges, overrides, states); the wordmark text stays. */
function usePickKey(font: UiFont | null, hints: unknown): number {
  const last = useRef<{ font: UiFont | null; hints: unknown; key: number }>({ font, hints, key: 0 });
  if (last.current.font !== font || last.current.hints !== hints) last.current = { font, hints, key: last.current.key + 1 };
  return last.current.key;
}

export function Stage(props: StageProps & { deps?: StageDeps }) {
  const key = usePickKey(props.font, props.hints);
  if (!props.font) return <StageEmpty />;
  return <WorkingStage key={key} {...props} font={props.font} />;
}

function useTuning() {
  return useSyncExternalStore(tuningStore.subscribe, tuningStore.getState, tuningStore.getState);
}

function WorkingStage({ font, hints: rawHints, revealKerning, recommendations, reason, deps = defaultDeps }: StageProps & { font: UiFont; deps?: StageDeps }) {
  const { pickTypeface } = useFrame();
  const hints = useMemo<TuningHints | null>(() => cleanHints(rawHints), [rawHints]);
  const { heroInk } = useTuning();
  const [text, setText] = useState(lastWordmark);
  const [overrides, setOverrides] = useState<Overrides>(NO_OVERRIDES);
  const [copied, setCopied] = useState(false);
  const [blockedCss, setBlockedCss] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const [commit, setCommit] = useState<CommitState>({ kind: 'idle' });
  const [kit, setKit] = useState<KitState>({ kind: 'idle' });
  const [kitPanelOpen, setKitPanelOpen] = useState(false);
  const [exported, setExported] = useState<ExportState>({ kind: 'idle' });
  const [exportPanelOpen, setExportPanelOpen] = useState(false);
  const [install, setInstall] = useState<InstallState>(() => initialInstallState(font, library.getState().fonts));
  const [nudges, setNudges] = useState<Nudges>(() => hints?.perPair ?? {});
  const [installHelp, setInstallHelp] = useState(false);
  const [composition, setComposition] = useState<CompositionKind>('poster');
  const [headline, setHeadline] = useState('');
  const readiness = useReadiness(font);

  // A late install result for this pick is dropped once another install started.
  const installRun = useRef(0);

  useEffect(() => {
    tuningStore.setHeroWord(text);
    lastWordmark = text;
  }, [text]);

  const effective = effectiveTuning(font, hints, overrides);
  const requestedAxes = useMemo(() => ({ ...(hints?.axis ?? {}), ...overrides.axes }), [hints, overrides.axes]);
  const instanced = useInstancedFamily(font, requestedAxes);
  const family = cssFamily(font);
  const settings = variationSettings(effective.axes);
  const measuredFamily = instanced ? quoteFamily(instanced) : readiness === 'system' ? quoteFamily(font.family) : quoteFamily(font.id);

  // The spacing that draws each nudge on top of the pair's own kerning, in the face as it stands.
  const drawn = useMemo(
    () => (readiness === 'loading' ? nudges : drawnNudges(measuredFamily, nudges)),
    [readiness, measuredFamily, nudges],
  );

  const fontRef = useRef(font);
  fontRef.current = font;

  const installDeps: InstallDeps = {
    inShell: deps.inShell,
    build: buildExportKitBytes,
    install: deps.install,
    download: deps.download,
    fonts: () => library.getState().fonts,
    addFont: (f) => library.addFont(f),
  };

  const runInstall = async (recipe: Recipe): Promise<InstallState> => {
    const run = ++installRun.current;
    const forFont = font;
    setInstall({ kind: 'installing' });
    try {
      const next = await installTuned(forFont, recipe, installDeps);
      if (run === installRun.current && fontRef.current === forFont) {
        setInstall(next);
        if (next.kind === 'error') setInstallHelp(true);
      }
      return next;
    } catch (error) {
      console.error(INSTALL_LOG_PREFIX, forFont.family, error);
      const failed: InstallState = { kind: 'error', message: errorMessage(error), stuck: false };
      if (run === installRun.current && fontRef.current === forFont) {
        setInstall(failed);
        setInstallHelp(true);
      }
      return failed;
    }
  };

  const onInstall = () => void runInstall(liveRecipe(font, effective, nudges));

  const commitNow = async () => {
    if (commit.kind === 'working') return;
    const forFont = font;
    setCommit({ kind: 'working' });
    const recipe = commitRecipe(font, hints, overrides, nudges);
    // The tuning is saved before anything can fail: a failed install never loses it.
    addRecipe(recipe);
    let failure: string | null = null;
    if (!isUserInstalled(library.getState().fonts, font.postscriptName)) {
      const result = await runInstall(recipe);
      if (result.kind === 'error') failure = result.message;
    }
    if (fontRef.current !== forFont) return;
    setCommit(failure ? { kind: 'error', message: failure } : { kind: 'done' });
  };
  const commitRef = useRef(commitNow);
  commitRef.current = commitNow;

  useEffect(() => {
    const onCommit = () => void commitRef.current();
    window.addEventListener(COMMIT_EVENT, onCommit);
    return () => window.removeEventListener(COMMIT_EVENT, onCommit);
  }, []);

  useEffect(() => {
    if (commit.kind !== 'done' && commit.kind !== 'error') return;
    const timer = setTimeout(() => setCommit({ kind: 'idle' }), commit.kind === 'done' ? COMMIT_DONE_MS : COMMIT_ERROR_MS);
    return () => clearTimeout(timer);
  }, [commit]);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => setSaved(false), SAVED_MS);
    return () => clearTimeout(timer);
  }, [saved]);

  const onCopy = async () => {
    const css = cssText(font.family, effective);
    if (await deps.copy(css)) {
      setBlockedCss(null);
      setCopied(true);
    } else setBlockedCss(css);
  };

  const onSave = () => {
    addRecipe(saveRecipe(font, effective, nudges));
    setSaved(true);
  };

  const onKit = async () => {
    const forFont = font;
    recordAction('kit-export', font.family);
    setKit({ kind: 'building' });
    setKitPanelOpen(false);
    try {
      await downloadExportKit({ font, recipe: liveRecipe(font, effective, nudges) }, deps.download);
      if (fontRef.current === forFont) setKit({ kind: 'done' });
    } catch (error) {
      console.error(KIT_FAILURE_LOG_PREFIX, forFont.family, error);
      if (fontRef.current === forFont) {
        setKit({ kind: 'error', message: errorMessage(error) });
        setKitPanelOpen(true);
      }
    }
  };

  const onExport = async (what: ExportWhat) => {
    const forFont = font;
    recordAction(exportAction(what), font.family);
    setExported({ kind: 'rendering', what });
    setExportPanelOpen(false);
    try {
      const note = await runExport(what, { font, recipe: liveRecipe(font, effective, nudges), text, headline, color: heroInk, download: deps.download });
      if (fontRef.current === forFont) setExported({ kind: 'done', what, note });
    } catch (error) {
      console.error(exportLog(what), forFont.family, error);
      if (fontRef.current === forFont) {
        setExported({ kind: 'error', what, message: errorMessage(error) });
        setExportPanelOpen(true);
      }
    }
  };

  useEffect(() => {
    if (exported.kind !== 'done' || !exported.note) return;
    const timer = setTimeout(() => setExported({ kind: 'done', what: exported.what }), NOTE_MS);
    return () => clearTimeout(timer);
  }, [exported]);

  const thumbRecipe = useMemo(() => liveRecipe(font, effective, nudges, 0), [font, JSON.stringify(effective), JSON.stringify(nudges)]);
  const renderThumb = useCallback<Render>(
    async (kind, request, signal) => (await import('../render')).renderComposition(kind as CompositionKind, request, signal),
    [],
  );
  const downloadComposition = async (kind: string) => {
    recordAction(`specimen-${kind}-export`, font.family);
    const render = await import('../render');
    await render.downloadComposition(kind as CompositionKind, { font, recipe: liveRecipe(font, effective, nudges), headline: headline || text || undefined }, deps.download);
  };

  const applyRecipe = useCallback((r: Recipe) => {
    setOverrides((o) => ({
      ...o,
      tracking: typeof r.tracking === 'number' ? r.tracking : o.tracking,
      leading: typeof r.leading === 'number' ? r.leading : o.leading,
    }));
    setNudges(cleanHints({ perPair: r.perPair })?.perPair ?? {});
  }, []);

  const onNudge = useCallback((pair: string, value: number | null) => {
    recordAction(value === null ? 'kern-nudge-undo' : 'kern-nudge', value === null ? pair : `${pair} ${value}`);
    setNudges((n) => {
      const next = { ...n };
      if (value === null) delete next[pair];
      else next[pair] = value;
      return next;
    });
  }, []);

  const status = statusLine(commit, exported, kit, copied);
  const resolvedRecs = recommendations.filter((r) => r.font && (r.font.loadBlob || r.font.source));
  const hasAxes = axesOf(font).length > 0;

  return (
    <section className="stage stage-working" aria-label="stage">
      <div className={`rec-chips${resolvedRecs.length >= 2 ? '' : ' is-folded'}`}>
        {resolvedRecs.length >= 2 &&
          resolvedRecs.map((r) => {
            const on = r.font.family === font.family;
            return (
              <button
                key={r.font.id}
                type="button"
                className={`chip${on ? ' is-on' : ''}`}
                aria-pressed={on}
                title={r.reason || `switch to ${r.font.family}`}
                onClick={() => pickTypeface(r.font, r.hints ?? null, recommendations)}
              >
                {r.font.family}
              </button>
            );
          })}
      </div>
      <div className="stage-line">
        <span className="label stage-typing">typing in · {font.family}</span>
        {readiness === 'missing' && (
          <span
            className="badge badge-warn"
            title={`${font.family} could not be loaded into the browser and the system does not know it by name. What you see is a stand-in face.`}
          >
            stand-in face · {font.family} could not be loaded
          </span>
        )}
        {(font.format === 'ttc' || font.format === 'otc') && (
          <span className="badge" title="This face was extracted from a TrueType Collection. Install gives you only this weight, not the whole family.">
            from collection
          </span>
        )}
        <InstallButton state={install} inShell={deps.inShell} helpOpen={installHelp} onInstall={onInstall} onToggleHelp={() => setInstallHelp((o) => !o)} />
      </div>
      {hints && hintsSummary(hints) && (
        <p
          className="chip chip-agent"
          title="The agent's recommended values are now active in your playground sliders. Drag any slider to override."
        >
          ✓ agent applied · {hintsSummary(hints)}
        </p>
      )}
      <RecipeChips font={font} onApply={applyRecipe} />
      <Wordmark
        text={text}
        onText={setText}
        nudges={drawn}
        fontFamily={family}
        tracking={effective.tracking}
        leading={effective.leading}
        variationSettings={settings}
        color={heroInk}
        loading={readiness === 'loading'}
      />
      {Object.keys(nudges).length > 0 && (
        <button
          type="button"
          className="link-button"
          title="Remove every kerning nudge and return to the typeface's own spacing. The wordmark stays editable either way."
          onClick={() => setNudges({})}
        >
          clear nudges
        </button>
      )}
      <KerningMarkers
        shown={revealKerning}
        text={text}
        family={measuredFamily}
        faceKey={`${readiness}|${instanced ?? ''}`}
        ready={readiness !== 'loading'}
        nudges={nudges}
        onNudge={onNudge}
      />
      {revealKerning && readiness === 'missing' && (
        <p className="note">measured against a stand-in face, not {font.family}. these verdicts describe the stand-in.</p>
      )}
      {revealKerning && (
        <MetricsReadout fontFamily={family} tracking={effective.tracking ?? 0} leading={effective.leading} xRatio={font.xHeightRatio} capRatio={font.capHeightRatio} />
      )}
      {install.kind === 'error' && (
        <InstallFailure
          font={font}
          message={install.message}
          stuck={install.stuck}
          open={installHelp}
          onRetry={onInstall}
          onDismiss={() => setInstallHelp(false)}
        />
      )}
      <div className="stage-chips">
        <XHeightChip xRatio={font.xHeightRatio} capRatio={font.capHeightRatio} />
        <ContrastChip heroInk={heroInk} />
      </div>
      <TuningPanel
        fontFamily={family}
        axes={axesOf(font)}
        effective={effective}
        onTracking={(v) => setOverrides((o) => ({ ...o, tracking: v }))}
        onLeading={(v) => setOverrides((o) => ({ ...o, leading: v }))}
        onAxis={(tag, v) => setOverrides((o) => ({ ...o, axes: { ...o.axes, [tag]: v } }))}
        status={status}
        compositions={
          <CompositionPicker
            font={font}
            recipe={thumbRecipe}
            wordmark={text}
            render={renderThumb}
            selected={composition}
            onSelect={setComposition}
            headline={headline}
            onHeadline={setHeadline}
            onDownload={downloadComposition}
          />
        }
        buttons={
          <>
            {(['wordmark', 'specimen', '2-up'] as const).map((what) => (
              <button key={what} type="button" className="btn" disabled={exported.kind === 'rendering'} onClick={() => void onExport(what === 'specimen' ? composition : what)}>
                ↗ {what}
              </button>
            ))}
            <button type="button" className="btn" onClick={onKit} disabled={kit.kind === 'building'}>
              ↗ kit
            </button>
            <button type="button" className="btn" onClick={onCopy}>
              ↗ copy css
            </button>
            {(differsFromFace(font, effective) || (!hasAxes && Object.keys(effective.axes).length > 0) || Object.keys(nudges).length > 0) && (
              <button type="button" className="btn" title="Save the current recipe (tracking, leading, axes) to your library. One click, no commit." onClick={onSave}>
                {saved ? '✓ recipe saved' : '↗ save recipe'}
              </button>
            )}
            <button type="button" className="btn btn-ink" disabled={commit.kind === 'working'} onClick={() => void commitNow()}>
              {commit.kind === 'done' ? '✓ locked in' : 'use everywhere →'}
            </button>
          </>
        }
      />
      {blockedCss !== null && (
        <div className="css-blocked">
          <p>copy blocked · here is the css, selected. copy it yourself.</p>
          <textarea readOnly rows={Math.min(8, blockedCss.split('\n').length)} value={blockedCss} ref={(el) => el?.select()} aria-label="css" />
          <button type="button" className="chip-x" aria-label="dismiss" onClick={() => setBlockedCss(null)}>
            ✕
          </button>
        </div>
      )}
      {exported.kind === 'error' && (
        <FailurePanel
          {...EXPORT_PANEL}
          title={`the ${exportName(exported.what)} didn't ship.`}
          font={font}
          message={exported.message}
          open={exportPanelOpen}
          onRetry={() => void onExport(exported.what)}
          onDismiss={() => setExportPanelOpen(false)}
        />
      )}
      {kit.kind === 'error' && (
        <FailurePanel
          {...KIT_FAILURE_PANEL}
          font={font}
          message={kit.message}
          open={kitPanelOpen}
          onRetry={() => void onKit()}
          onDismiss={() => setKitPanelOpen(false)}
        />
      )}
    </section>
  );
}

function statusLine(commit: CommitState, exported: ExportState, kit: KitState, copied: boolean): string | null {
  if (commit.kind === 'done') return '✓ locked in';
  if (commit.kind === 'working') return 'committing…';
  if (commit.kind === 'error') return commit.message;
  const image = exportStatus(exported);
  if (image) return image;
  if (kit.kind === 'building') return 'building kit…';
  if (kit.kind === 'done') return '✓ kit saved';
  if (kit.kind === 'error') return 'kit failed · see below';
  if (copied) return 'css copied';
  return null;
}

export default Stage;
