// The "Glyph editor" dialog: letters made from the dials, by hand, or point by point, stored per
// typeface in local storage, with undo, a live proof face, quick checks and the export bar.
// Later panels (the assistant, typeface reading, the legibility report) mount into the marked
// places; the conversation and refined outlines they own are loaded and saved untouched.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { cssFamily } from '../../library/cssFamily';
import type { UiFont } from '../../library/uiFont';
import { installFontBytes, uninstallFont } from '../../bridge/nativeFonts';
import { IN_SHELL } from '../../bridge/shell';
import { constructLetter, DEFAULT_PARAMS, DIALS, designWarnings, formatParam, PRESETS, supportedLetters, TERMINALS } from '../letters';
import { clampParams } from '../letters/params';
import { DEFAULT_SPACING, normaliseSpacing, SPACING_DIALS, type SpacingDials, type SpacingKey } from '../spacing';
import type { StudioCheck } from '../checks/validateStudio';
import type { DialKey, GlyphParams, Stroke, Terminal } from '../types';
import { addBuild, isInstalled, newBuildId, readBuilds, writeBuilds, writeMakingRoom, type Build, type BuildKind } from './buildHistory';
import { loadDesign, saveKind, snapshotOf, strokesToStore, UNBOUND, type Design, type DesignKind, type Origin, type Overrides, type StrokeAdjustment } from './designStore';
import { applyAdjustments, applyHandEdit, sameAdjustments, shownToEngine, strokeNames, withAdjustment, withoutAdjustment, type HandEdit } from './adjustments';
import { generateAllMessage, generateLetters, isHandMade, letterStrokes, lettersToGenerate, mergeGenerated } from './regenerate';
import { dialChangeLabel, dialsBetween } from './dialLabels';
import { ExportBar, type ExportRecord } from './ExportBar';
import { HistoryPanel } from './HistoryPanel';
import { PointEditor } from './PointEditor';
import { reopenKitFile } from './sketchRecipe';
import { DROP_TARGET_ATTRIBUTE } from '../../app/drop';
import { SketchCanvas, type Tool } from './SketchCanvas';
import { StaleWork, StudioWork } from './studioWork';
import { emptyUndo, pushUndo, redoLast, undoLast, type UndoState } from './undoHistory';
import { useProofFace } from './useProofFace';
import { recordAction } from '../../telemetry/actions';
import { createDesignAssistant, type DesignAssistant, type StrokeSelection, type Turn } from '../assistant/designAssistant';
import { editOf, engineStrokeReply, handStrokeReply } from '../assistant/commandReader';
import { AssistantPanel } from './AssistantPanel';
import { exportName, TypefacePanel } from './TypefacePanel';
import { useSourceBinding } from './useSourceBinding';
import { LegibilityPanel } from './LegibilityPanel';
import { StartFromPanel } from './StartFromPanel';
import { useLibrary } from '../../library/store';
import { useFrame } from '../../app/frameContext';
import { RefineButton } from './RefineButton';
import { isRefinedOutline, refineSketch } from '../assistant/refine';
import { MEASURED_LETTERS } from '../legibility/measures';
import { boundKerning, boundLetter, dialNote } from '../reading/binding';
import { licenceGate } from '../reading/licence';
import { measurementSummary } from '../reading/measure';
import { findingKey, keptName, readHand } from './handReading';
import { HandFindingsPanel, KEEP_TITLE, KeptList } from './HandFindingsPanel';
import { AlphabetView } from './AlphabetView';
import { bearingChange, pairChange, setBearing, setPair, type Side } from './pairsAndBearings';
import type { ManualBearings } from '../spacing';
import type { AutoSpacing, FontWork } from './studioWork';
import { KerningVerdictLine } from './KerningVerdict';
import { PROOF_DELAY_MS } from './useProofFace';
import './glyphEditor.css';

export interface GlyphEditorProps {
  font: UiFont | null;
  onClose(): void;
  /** A sketch kit dropped elsewhere on the page, to open here. */
  kitFile?: File | null;
  onKitTaken?(): void;
}

type Mode = 'design' | 'sketch' | 'points';

const MODES: { id: Mode; button: string; title: string }[] = [
  { id: 'design', button: 'design', title: 'The letter is drawn live from the dials. Talk to the assistant or drag a dial.' },
  { id: 'sketch', button: 'by hand', title: 'Draw the letter yourself. Your hand is kept; the dials never overwrite it.' },
  { id: 'points', button: 'points', title: 'Edit the letter node by node and handle by handle. Your points are kept; the dials never overwrite them.' },
];

export const REGENERATE_DELAY_MS = 140;
export const DIAL_ANIMATION_MS = 380;
export const CHECK_DELAY_MS = 600;
/** One press of the selection's width and nudge buttons. */
const WIDTH_STEP = 1.1;
const NUDGE_STEP = 0.005;
const NUDGES: [string, number, number, string][] = [
  ['←', -NUDGE_STEP, 0, 'nudge left'],
  ['→', NUDGE_STEP, 0, 'nudge right'],
  ['↑', 0, -NUDGE_STEP, 'nudge up'],
  ['↓', 0, NUDGE_STEP, 'nudge down'],
];
const SAVE_FAILED = 'could not save on this device · storage is full or blocked · export the ttf to keep this work';
const STROKES_UNREADABLE = 'the saved letters for this typeface could not be read · a copy was kept · new work is not saved over it';
const LETTERS = supportedLetters();

/** The assistant's first words in a new conversation. */
export function openingMessage(family: string | null): string {
  return family
    ? `Starting from ${family}'s own letters. The dials edit them: weight, contrast, width, x-height and slant. Right now every letter is exactly as ${family} drew it. Tell me the look you are after, or drag a dial.`
    : 'Type designers start from a typeface that already works. Pick the one closest to the look you want under "start from" below: you will work from its real letters, and I will tell you when a change starts to cost legibility. Until you pick, these are the studio\'s own sketches.';
}

/** Stored turns that have the shape of a turn; anything else stays out of the conversation. */
function storedTurns(raw: unknown[]): Turn[] {
  return raw.filter(
    (t): t is Turn =>
      !!t && typeof t === 'object' && typeof (t as Turn).id === 'string' && ((t as Turn).role === 'user' || (t as Turn).role === 'assistant') && typeof (t as Turn).text === 'string',
  );
}

export default function GlyphEditor({ font, onClose, kitFile, onKitTaken }: GlyphEditorProps) {
  const name = font?.postscriptName || UNBOUND;
  const { fonts: libraryFonts } = useLibrary();
  const frame = useFrame();
  const work = useMemo(() => new StudioWork(), []);
  useEffect(() => () => work.stop(), [work]);
  // Letters from the dials have a worker of their own, so a proof build in flight never holds them up.
  const regen = useMemo(() => new StudioWork(), []);
  useEffect(() => () => regen.stop(), [regen]);
  const [regenTick, setRegenTick] = useState(0);

  const [generation, setGeneration] = useState(0);
  const [design, setDesign] = useState<Design | null>(null);
  const [params, setParams] = useState<GlyphParams>(DEFAULT_PARAMS);
  const [shownParams, setShownParams] = useState<GlyphParams>(DEFAULT_PARAMS);
  const [strokes, setStrokes] = useState<Record<string, Stroke[]>>({});
  const [origin, setOrigin] = useState<Record<string, Origin>>({});
  const [family, setFamily] = useState('');
  const [spacing, setSpacing] = useState<SpacingDials>(DEFAULT_SPACING);
  const [overrides, setOverrides] = useState<Overrides>({});
  const [refined, setRefined] = useState<Record<string, unknown>>({});
  const [keep, setKeep] = useState<readonly string[]>([]);
  const [pairs, setPairs] = useState<Record<string, number>>({});
  const [metrics, setMetrics] = useState<Record<string, ManualBearings>>({});
  const [showAlphabet, setShowAlphabet] = useState(false);
  const [autoSpacing, setAutoSpacing] = useState<AutoSpacing | null>(null);
  const [exported, setExported] = useState<FontWork | null>(null);
  const [letter, setLetter] = useState('A');
  const letterNow = useRef('A');
  letterNow.current = letter;
  const [mode, setMode] = useState<Mode>('design');
  const [tool, setTool] = useState<Tool>('draw');
  const [brush, setBrush] = useState(8);
  const [brushNotice, setBrushNotice] = useState<{ from: number; to: number; n: number } | null>(null);
  const brushStart = useRef<number | null>(null);
  const [selection, setSelection] = useState<ReadonlySet<number>>(new Set());
  const [undo, setUndo] = useState<UndoState>(emptyUndo);
  const [status, setStatus] = useState<string | null>(null);
  const [failedKinds, setFailedKinds] = useState<ReadonlySet<DesignKind>>(new Set());
  const [unreadable, setUnreadable] = useState(false);
  const [checks, setChecks] = useState<StudioCheck | 'unavailable' | null>(null);
  const [checksOpen, setChecksOpen] = useState(false);
  const loadedFor = useRef<string | null>(null);
  /** The design just read from storage, until it is on screen. */
  const loading = useRef<Design | null>(null);
  /** Counts loads, so that letters asked of the worker before a load never land on what it loaded. */
  const loads = useRef(0);
  const undoRef = useRef(undo);
  undoRef.current = undo;

  // The assistant reads and moves the dials through these, so its late answers see today's dials.
  const paramsNow = useRef<GlyphParams>(DEFAULT_PARAMS);
  paramsNow.current = params;
  const moveDials = useRef<(next: GlyphParams) => void>(() => undefined);
  const [assistant, setAssistant] = useState<DesignAssistant | null>(null);
  const assistantNow = useRef<DesignAssistant | null>(null);
  assistantNow.current = assistant;
  /** True when this visit's reading should be told in the conversation. */
  const tellReading = useRef(false);
  /** True when the loaded design had no dials of its own: the typeface's seed becomes them. */
  const dialsUnset = useRef(false);

  /* The bound typeface, read when the editor opens on it. */
  const source = useSourceBinding(font, params.weight, {
    onReady: (answer) => {
      if (dialsUnset.current) {
        dialsUnset.current = false;
        paramsNow.current = answer.seed;
        setParams(answer.seed);
      }
      const summary = measurementSummary(answer.source.reading, answer.seed.weight, answer.source.family, answer.source.missing).trim();
      if (tellReading.current && summary) assistantNow.current?.say(summary);
      tellReading.current = false;
    },
    onFailed: () => {
      const f = font?.family ?? '';
      assistantNow.current?.say(`${f}'s letters could not be read from its file, so the engine draws its own letters from the dials instead. They are a sketch of the style, not ${f}.`);
      tellReading.current = false;
    },
  });
  const bound = source.binding;
  const boundRef = useRef(bound);
  boundRef.current = bound;

  /* Loading: on open, on a change of bound font, and after start over or bring back. */
  useEffect(() => {
    const loaded = loadDesign(name);
    const d = loaded.design;
    const turns = storedTurns(d.turns);
    const talk = createDesignAssistant(
      {
        fetch: (input, init) => globalThis.fetch(input, init),
        letter: () => letterNow.current,
        dials: () => paramsNow.current,
        setDials: (next) => moveDials.current(next),
        sourceFamily: () => boundRef.current?.font.family ?? null,
        record: (kind, detail) => void recordAction(kind, detail),
      },
      turns,
    );
    if (!turns.length) talk.say(openingMessage(font?.family ?? null));
    setAssistant(talk);
    dialsUnset.current = !d.params;
    tellReading.current = turns.length === 0;
    const p = d.params ?? DEFAULT_PARAMS;
    // The letter on screen is drawn at once; the rest come from the worker.
    const shown = letterNow.current;
    const filled = mergeGenerated(d.strokes, d.origin, isHandMade(shown, d.strokes, d.origin) ? {} : generateLetters(p, d.overrides, [shown], boundRef.current), null) ?? { strokes: d.strokes, origin: d.origin };
    setOverrides(d.overrides);
    setRefined(d.refined);
    setKeep(d.keep);
    setDesign(d);
    setParams(p);
    setShownParams(p);
    setStrokes(filled.strokes);
    setOrigin(filled.origin);
    setFamily(d.family || font?.family || '');
    setSpacing(d.spacing);
    setPairs(d.pairs);
    setMetrics(d.metrics);
    setUnreadable(loaded.strokesUnreadable);
    setStatus(loaded.strokesUnreadable ? STROKES_UNREADABLE : null);
    setUndo(emptyUndo());
    setSelection(new Set());
    setFailedKinds(new Set());
    loadedFor.current = null;
    loading.current = d;
    loads.current++;
    setRegenTick((t) => t + 1);
  }, [name, generation, font?.family]);
  /* Saving resumes once the loaded design is on screen. In the commit that loads it, the saves below
     still hold the state from before (another typeface's, or the design a kit or bring back has just
     replaced in storage) and must not write it under this key. */
  useEffect(() => {
    if (!design || design !== loading.current) return;
    loading.current = null;
    loadedFor.current = name;
  }, [design, name]);

  /* Saving: each kind as it changes, only under the key it was loaded from. */
  const save = useCallback(
    (kind: DesignKind, value: unknown) => {
      if (loadedFor.current !== name) return;
      if (kind === 'strokes' && unreadable) return;
      const result = writeMakingRoom(name, () => saveKind(name, kind, value));
      setFailedKinds((before) => {
        const next = new Set(before);
        if (result.ok) next.delete(kind);
        else next.add(kind);
        return next.size === before.size && [...next].every((k) => before.has(k)) ? before : next;
      });
    },
    [name, unreadable],
  );
  useEffect(() => {
    if (design) save('strokes', strokesToStore(strokes, origin));
  }, [strokes, origin, design, save]);
  useEffect(() => {
    if (design) save('origin', Object.fromEntries(Object.entries(origin).filter(([, o]) => o === 'hand')));
  }, [origin, design, save]);
  useEffect(() => {
    if (design) save('params', params);
  }, [params, design, save]);
  useEffect(() => {
    if (!assistant || !design) return;
    let saved = assistant.state.turns;
    const off = assistant.subscribe((s) => {
      if (s.turns !== saved) {
        saved = s.turns;
        save('turns', s.turns);
      }
    });
    return () => void off();
  }, [assistant, design, save]);
  useEffect(() => {
    if (design) save('family', family);
  }, [family, design, save]);
  useEffect(() => {
    if (design) save('spacing', spacing);
  }, [spacing, design, save]);
  useEffect(() => {
    if (design) save('pairs', pairs);
  }, [pairs, design, save]);
  useEffect(() => {
    if (design) save('metrics', metrics);
  }, [metrics, design, save]);
  useEffect(() => {
    if (design) save('overrides', overrides);
  }, [overrides, design, save]);
  useEffect(() => {
    if (design && refined !== design.refined) save('refined', refined);
  }, [refined, design, save]);
  useEffect(() => {
    if (design) save('keep', keep);
  }, [keep, design, save]);
  useEffect(() => {
    if (failedKinds.size > 0) setStatus(SAVE_FAILED);
    else setStatus((s) => (s === SAVE_FAILED ? null : s));
  }, [failedKinds]);

  /* Regeneration 140 ms after the dials change; the dials on screen ease over 380 ms. */
  const editingLetter = mode === 'sketch' ? letter : null;
  const editingNow = useRef(editingLetter);
  editingNow.current = editingLetter;
  const stillReading = source.reading.state === 'reading';
  const boundNow = useRef(bound);
  boundNow.current = bound;
  const overridesRef = useRef(overrides);
  overridesRef.current = overrides;
  const originRef = useRef(origin);
  originRef.current = origin;
  const strokesRef = useRef(strokes);
  strokesRef.current = strokes;
  useEffect(() => {
    if (regenTick === 0 || stillReading) return;
    const asked = { params, overrides, source: bound, load: loads.current };
    const timer = setTimeout(() => {
      const letters = lettersToGenerate(LETTERS, strokesRef.current, originRef.current, editingNow.current);
      if (!letters.length) return;
      regen
        .run('regenerate', 'generate', { params: asked.params, overrides: asked.overrides, letters, source: asked.source })
        .then((generated) => {
          // An answer for dials or adjustments that have moved on since is dropped; the newer request follows.
          // So is one asked before the design was last loaded: the refs below may still hold the state before it.
          if (paramsNow.current !== asked.params || overridesRef.current !== asked.overrides || boundNow.current !== asked.source || loads.current !== asked.load) return;
          const merged = mergeGenerated(strokesRef.current, originRef.current, generated, editingNow.current);
          if (!merged) return;
          strokesRef.current = merged.strokes;
          originRef.current = merged.origin;
          setStrokes(merged.strokes);
          setOrigin(merged.origin);
        })
        .catch((error: unknown) => {
          if (!(error instanceof StaleWork)) console.error('[glyph-studio] letters from the dials failed:', error);
        });
    }, REGENERATE_DELAY_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [params, overrides, regenTick, bound, stillReading]);
  /* The worker leaves the letter on the sketch canvas alone, so a letter opened there before the
     worker drew it would stay blank: it is drawn from the dials here, once, before the canvas paints
     (a layout effect: neither a painted frame nor the next click sees it blank). A letter with an origin
     or strokes, the student's blank page included, is never touched. */
  useLayoutEffect(() => {
    const l = editingLetter;
    if (!design || l === null || stillReading) return;
    if (originRef.current[l] !== undefined || (strokesRef.current[l]?.length ?? 0) > 0) return;
    const merged = mergeGenerated(strokesRef.current, originRef.current, generateLetters(params, overrides, [l], bound), null);
    if (!merged) return;
    strokesRef.current = merged.strokes;
    originRef.current = merged.origin;
    setStrokes(merged.strokes);
    setOrigin(merged.origin);
    // Opening a letter draws it; later dial changes reach the other letters through the worker.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [editingLetter, design, stillReading]);
  /* Every letter not drawn by hand, drawn from the dials at once; the assistant says how many. */
  const [generatingAll, setGeneratingAll] = useState(false);
  const generateAll = () => {
    const asked = { params, overrides, source: bound, load: loads.current };
    const letters = lettersToGenerate(LETTERS, strokes, origin, editingLetter);
    setGeneratingAll(true);
    regen
      .run('generate-all', 'generate', { params: asked.params, overrides: asked.overrides, letters, source: asked.source })
      .then((generated) => {
        // Dials that moved on meanwhile (or a design loaded since) have their own letters coming; this answer would be older.
        if (paramsNow.current !== asked.params || overridesRef.current !== asked.overrides || boundNow.current !== asked.source || loads.current !== asked.load) return;
        const drew = Object.keys(generated).filter((l) => l !== editingNow.current && !isHandMade(l, strokesRef.current, originRef.current)).length;
        const merged = mergeGenerated(strokesRef.current, originRef.current, generated, editingNow.current);
        if (merged) {
          strokesRef.current = merged.strokes;
          originRef.current = merged.origin;
          setStrokes(merged.strokes);
          setOrigin(merged.origin);
        }
        const byHand = LETTERS.filter((l) => isHandMade(l, strokesRef.current, originRef.current)).length;
        assistantNow.current?.say(generateAllMessage(drew, LETTERS.length, byHand));
        recordAction('glyph-family-generate', String(drew));
      })
      .catch((error: unknown) => {
        if (error instanceof StaleWork) return;
        const why = error instanceof Error ? error.message : String(error);
        assistantNow.current?.say(`The letters could not be drawn from the dials (${why}). The dials still work; try again.`);
      })
      .finally(() => setGeneratingAll(false));
  };
  const shownRef = useRef(shownParams);
  shownRef.current = shownParams;
  useEffect(() => {
    const from = shownRef.current;
    const start = performance.now();
    let raf = 0;
    const step = (now: number) => {
      const t = (now - start) / DIAL_ANIMATION_MS;
      setShownParams(dialsBetween(from, params, t));
      if (t < 1) raf = requestAnimationFrame(step);
    };
    raf = requestAnimationFrame(step);
    return () => cancelAnimationFrame(raf);
  }, [params]);

  /* Edits, each with its undo entry. */
  const push = (label: string, doIt: () => void, undoIt: () => void, key?: string) => {
    doIt();
    const next = pushUndo(undoRef.current, { label, key, at: Date.now(), undo: undoIt, redo: doIt });
    undoRef.current = next;
    setUndo(next);
  };

  const changeParams = (next: GlyphParams) => {
    const before = params;
    const after = clampParams(next);
    const { label, key } = dialChangeLabel(before, after);
    push(label, () => setParams(after), () => setParams(before), key);
  };

  moveDials.current = (next) => {
    paramsNow.current = clampParams(next);
    changeParams(next);
  };

  const changeSpacing = (key: SpacingKey, value: number) => {
    const before = spacing;
    const after = normaliseSpacing({ ...spacing, [key]: value });
    const dial = SPACING_DIALS.find((d) => d.key === key)!;
    push(`${dial.label} ${spacingText(key, before[key])} → ${spacingText(key, after[key])}`, () => setSpacing(after), () => setSpacing(before), `spacing:${key}`);
  };

  const changePair = (pair: string, value: number | null) => {
    const before = pairs;
    const after = setPair(pairs, pair, value);
    const { label, key } = pairChange(pair, value);
    push(label, () => setPairs(after), () => setPairs(before), key);
  };
  const changeBearing = (l: string, side: Side, value: number | null) => {
    const before = metrics;
    const after = setBearing(metrics, l, side, value);
    const { label, key } = bearingChange(l, side, value);
    push(label, () => setMetrics(after), () => setMetrics(before), key);
  };

  /** Keeps a finding as a choice, or asks again; one undo entry each. */
  const setKept = (key: string, on: boolean) => {
    const before = keep;
    const after = on ? [...keep.filter((k) => k !== key), key] : keep.filter((k) => k !== key);
    push(`${on ? 'kept' : 'unkept'} ${keptName(key)}`, () => setKeep(after), () => setKeep(before));
  };

  const setLetterStrokes = (l: string, list: Stroke[], o: Origin | undefined) => {
    setStrokes((s) => ({ ...s, [l]: list }));
    setOrigin((prev) => {
      const next = { ...prev };
      if (o) next[l] = o;
      else delete next[l];
      return next;
    });
  };

  const editLetter = (label: string, l: string, list: Stroke[], key?: string) => {
    const before = strokes[l] ?? [];
    const beforeOrigin = origin[l];
    push(label, () => setLetterStrokes(l, list, 'hand'), () => setLetterStrokes(l, before, beforeOrigin), key);
  };

  const current = strokes[letter] ?? [];
  const addStroke = (stroke: Stroke) => editLetter('stroke', letter, [...current, stroke]);
  const clearLetter = () => {
    const n = current.length;
    editLetter(`cleared ${n} ${n === 1 ? 'stroke' : 'strokes'}`, letter, []);
  };
  const [clearArmed, setClearArmed] = useState(false);
  useEffect(() => {
    if (!clearArmed) return;
    const timer = setTimeout(() => setClearArmed(false), 3000);
    return () => clearTimeout(timer);
  }, [clearArmed]);
  const erase = (indices: number[]) => {
    const keep = current.filter((_, i) => !indices.includes(i));
    editLetter(`erased ${indices.length} ${indices.length === 1 ? 'stroke' : 'strokes'}`, letter, keep, `erase:${letter}`);
  };
  /** The engine strokes under the selection: their indices in the engine's letter and their names. */
  const selectedEngine = () => {
    const engine = letterStrokes(letter, params, bound);
    const map = shownToEngine(engine.length, overrides[letter]);
    const indices = [...selection].map((k) => map[k]).filter((i) => i !== undefined);
    const all = strokeNames(engine);
    return { engine, indices, names: indices.map((i) => all[i]) };
  };
  /**
   * Remove, width or nudge on the selected strokes, or (null) restore them; engine strokes change by
   * adjustments that outlive the dials. The student's own strokes have nothing to restore.
   */
  const editSelection = (edit: HandEdit | null) => {
    if (selection.size === 0) return;
    const strokeWord = (n: number) => `${n} ${n === 1 ? 'stroke' : 'strokes'}`;
    if (origin[letter] === 'generated') {
      const { engine, indices, names: list } = selectedEngine();
      const names = list.join(', ');
      const before = overrides;
      const after = edit
        ? indices.reduce((o, i) => withAdjustment(o, letter, i, edit.kind === 'remove' ? { hidden: true } : edit.kind === 'width' ? { widthScale: edit.scale } : { dx: edit.dx, dy: edit.dy }), overrides)
        : indices.reduce((o, i) => withoutAdjustment(o, letter, i), overrides);
      // Restoring strokes that carry no adjustment (or a change held at its limits) is no step to undo.
      if (sameAdjustments(before[letter], after[letter])) return;
      const show = (o: Overrides) => {
        setOverrides(o);
        setLetterStrokes(letter, applyAdjustments(engine, o[letter]), 'generated');
      };
      const label = !edit ? `restored ${names}` : edit.kind === 'remove' ? `removed ${names}` : edit.kind === 'width' ? `width of ${names}` : `nudged ${names}`;
      push(label, () => show(after), () => show(before), !edit || edit.kind === 'remove' ? undefined : `${edit.kind}:${letter}`);
    } else {
      if (!edit) return;
      const n = strokeWord(selection.size);
      const label = edit.kind === 'remove' ? `removed ${n}` : edit.kind === 'width' ? `width of ${n}` : `nudged ${n}`;
      const list = applyHandEdit(current, selection, edit);
      if (list.length === current.length && list.every((s, i) => s === current[i])) return;
      editLetter(label, letter, list, edit.kind === 'remove' ? undefined : `${edit.kind}:${letter}`);
    }
    if (edit?.kind === 'remove') setSelection(new Set());
  };
  /** The selection as the assistant reads commands about it; null when nothing is selected. */
  const strokeSelection = (): StrokeSelection | null => {
    if (mode === 'points' || selection.size === 0) return null;
    const hand = origin[letter] !== 'generated';
    const names = hand ? [] : selectedEngine().names;
    const count = selection.size;
    return {
      letter,
      names,
      hand,
      count,
      apply: (command) => {
        editSelection(editOf(command));
        return hand ? handStrokeReply(command, count) : engineStrokeReply(command, names.join(' and '));
      },
    };
  };
  const removeSelection = () => editSelection({ kind: 'remove' });

  // The ref moves at once: two quick presses must undo two entries, not one twice.
  const doUndo = () => {
    const r = undoLast(undoRef.current);
    if (!r) return;
    undoRef.current = r.state;
    setUndo(r.state);
  };
  const doRedo = () => {
    const r = redoLast(undoRef.current);
    if (!r) return;
    undoRef.current = r.state;
    setUndo(r.state);
  };

  useEffect(() => setSelection(new Set()), [letter, mode]);

  /* A brush change settles 220 ms after the last move; with two or more letters by hand, ask. */
  const handLetters = Object.keys(strokes).filter((l) => origin[l] === 'hand' && (strokes[l]?.length ?? 0) > 0);
  useEffect(() => {
    const from = brushStart.current;
    if (from === null) return;
    const timer = setTimeout(() => {
      brushStart.current = null;
      if (from !== brush && handLetters.length >= 2) setBrushNotice({ from, to: brush, n: handLetters.length });
    }, 220);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [brush]);
  const applyBrushToAll = (from: number, to: number) => {
    const k = to / from;
    const before = strokes;
    const after = { ...strokes };
    for (const l of handLetters) after[l] = strokes[l].map((st) => ({ ...st, size: st.size * k }));
    push(`brush ${from}px → ${to}px on ${handLetters.length} letters`, () => setStrokes(after), () => setStrokes(before));
    setBrushNotice(null);
  };

  /* Keys, while focus is not in a text field. */
  const keyState = useRef({ selection, mode, letter });
  keyState.current = { selection, mode, letter };
  const handlers = useRef({ doUndo, doRedo, removeSelection, onClose });
  handlers.current = { doUndo, doRedo, removeSelection, onClose };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const target = e.target as HTMLElement | null;
      const inField = !!target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' || target.isContentEditable);
      if (inField && (target as HTMLInputElement).type !== 'range') {
        if (e.key === 'Escape') target!.blur();
        return;
      }
      const k = keyState.current;
      const h = handlers.current;
      const mod = e.ctrlKey || e.metaKey;
      if (mod && (e.key === 'z' || e.key === 'Z')) {
        e.preventDefault();
        if (e.shiftKey) h.doRedo();
        else h.doUndo();
      } else if (mod && (e.key === 'y' || e.key === 'Y')) {
        e.preventDefault();
        h.doRedo();
      } else if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        if (k.selection.size) setSelection(new Set());
        else h.onClose();
      } else if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
        if ((target as HTMLInputElement | null)?.type === 'range') return;
        const i = LETTERS.indexOf(k.letter);
        const n = LETTERS.length;
        setLetter(LETTERS[(i + (e.key === 'ArrowRight' ? 1 : -1) + n) % n]);
      } else if (e.key === 'Backspace' || e.key === 'Delete') {
        h.removeSelection();
      } else if (k.mode === 'sketch' && !mod) {
        const tools: Record<string, Tool> = { b: 'draw', e: 'erase', v: 'select' };
        const t = tools[e.key.toLowerCase()];
        if (t) setTool(t);
      }
    };
    // On the document, so the point editor's own keys (on the window, earlier in capture) come first.
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, []);

  /* Build input, proof face and checks. */
  const drawn = useMemo(() => Object.fromEntries(Object.entries(strokes).filter(([, l]) => l.length > 0)), [strokes]);
  const buildInput = useMemo(
    () => (Object.keys(drawn).length ? { strokesByLetter: drawn, family: family || font?.family || 'Untitled', params, spacing, pairs, metrics } : null),
    [drawn, family, font?.family, params, spacing, pairs, metrics],
  );
  const proof = useProofFace(work, buildInput);
  useEffect(() => {
    if (!buildInput) {
      setChecks(null);
      return;
    }
    const timer = setTimeout(() => {
      work
        .run('check', 'check', { strokesByLetter: buildInput.strokesByLetter })
        .then(setChecks)
        .catch((e) => {
          if (!(e instanceof StaleWork)) setChecks('unavailable');
        });
    }, CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [work, buildInput]);

  const buildInputNow = useRef(buildInput);
  buildInputNow.current = buildInput;
  /* What automatic spacing gives, for the alphabet's placeholders: fitted in the worker. */
  useEffect(() => {
    if (!showAlphabet || !buildInput) return;
    const timer = setTimeout(() => {
      work
        .run('fit', 'fit', { strokesByLetter: buildInput.strokesByLetter, params: buildInput.params, spacing: buildInput.spacing })
        // A fit of letters that have changed since is not shown.
        .then((fit) => buildInputNow.current === buildInput && setAutoSpacing(fit))
        .catch((e) => {
          if (!(e instanceof StaleWork)) setAutoSpacing(null);
        });
    }, PROOF_DELAY_MS);
    return () => clearTimeout(timer);
  }, [work, showAlphabet, buildInput]);

  const counts = useMemo(() => {
    const letters = Object.keys(drawn);
    const generated = letters.filter((l) => origin[l] === 'generated').length;
    return { letters: letters.length, generated, hand: letters.length - generated };
  }, [drawn, origin]);

  const record = (r: ExportRecord): { note?: string; earlierInstall?: string | null } => {
    const earlierInstall = r.kind === 'install' ? (readBuilds(name).find((b) => isInstalled(b) && b.installedPath !== r.installedPath)?.installedPath ?? null) : null;
    const build: Build = { id: newBuildId(Date.now()), at: Date.now(), kind: r.kind as BuildKind, family: family || font?.family || 'Untitled', snapshot: snapshotOf(name) };
    if (r.glyphCount !== undefined) build.glyphCount = r.glyphCount;
    if (r.fileName) build.fileName = r.fileName;
    if (r.installedPath) build.installedPath = r.installedPath;
    const added = addBuild(name, build);
    if (earlierInstall) {
      const list = readBuilds(name).map((b) => (b.installedPath === earlierInstall ? { ...b, removed: true } : b));
      // The install already succeeded; a failed note about the earlier one must not undo that.
      writeBuilds(name, list);
    }
    return { note: added.note, earlierInstall };
  };

  /* The legibility report compares the letters with the typeface as drawn (or its drawn weight). */
  const sourceLetters = useMemo(() => {
    if (!bound) return null;
    const from = bound.drawn ?? bound;
    const out: Record<string, Stroke[]> = {};
    for (const l of MEASURED_LETTERS) {
      const drawnLetter = boundLetter({ font: from.font, seed: from.seed, variable: false }, l, from.seed);
      if (drawnLetter) out[l] = drawnLetter;
    }
    return out;
  }, [bound]);
  const legibilityOptions = useMemo(
    () =>
      bound
        ? {
            family: bound.drawn ? `${bound.font.family} at weight ${Math.round(bound.drawn.wght)}` : bound.font.family,
            fitDelta: spacing.sidebearing - DEFAULT_SPACING.sidebearing,
            slant: params.slant,
            addedSlant: params.slant - bound.seed.slant,
          }
        : { slant: params.slant },
    [bound, spacing.sidebearing, params.slant],
  );

  const allWarnings = designWarnings(params);
  /** A kit opens into this design; the current one is kept in the history first when worth keeping. */
  const openKit = (file: File) => {
    const pristine = !family && !Object.values(origin).includes('hand');
    // Until the reopened design is loaded, nothing on screen is written back: a late answer (letters
    // from the dials, say) must not land on the kit's stored letters.
    loadedFor.current = null;
    void reopenKitFile(name, file, pristine ? null : family || font?.family || 'Untitled').then((problem) => {
      if (problem) {
        loadedFor.current = name;
        setStatus(problem);
      } else setGeneration((g) => g + 1);
    });
  };
  const openKitNow = useRef(openKit);
  openKitNow.current = openKit;
  useEffect(() => {
    if (!kitFile || !design) return;
    onKitTaken?.();
    openKitNow.current(kitFile);
  }, [kitFile, design, onKitTaken]);

  const warnings = allWarnings.filter((w) => !keep.includes(`dial:${w.id}`));
  const keptWarnings = allWarnings.filter((w) => keep.includes(`dial:${w.id}`));
  const handMade = isHandMade(letter, strokes, origin);

  /* What the hand did: read for a hand-made letter, or any letter while sketching. */
  const readsHand = handMade || mode === 'sketch';
  const engineLetter = useMemo(() => (readsHand ? letterStrokes(letter, params, bound) : []), [readsHand, letter, params, bound]);
  const handDrawn = useMemo(() => Object.fromEntries(Object.entries(strokes).filter(([l, list]) => list.length > 0 && isHandMade(l, strokes, origin))), [strokes, origin]);
  const findings = useMemo(
    () => (readsHand ? readHand({ letter, strokes: current, xHeight: params.xHeight, handLetters: handDrawn, engine: engineLetter }) : []),
    [readsHand, letter, current, params.xHeight, handDrawn, engineLetter],
  );
  const openFindings = findings.filter((f) => !keep.includes(findingKey(letter, f.kind)));
  const keptFindings = findings.filter((f) => keep.includes(findingKey(letter, f.kind)));
  const marks = useMemo(() => openFindings.flatMap((f) => f.mark ?? []), [openFindings]);
  const guides = useMemo(() => ({ xHeight: shownParams.xHeight, flagged: new Set(marks.map((m) => m.guide)) }), [shownParams.xHeight, marks]);

  return (
    <div
      className="overlay glyph-editor"
      role="dialog"
      aria-modal="true"
      aria-label="Glyph editor"
      {...{ [DROP_TARGET_ATTRIBUTE]: '' }}
      onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        // A sketch kit (or its recipe.json) dropped on the editor opens here, not in the library's recipe import.
        e.preventDefault();
        const file = e.dataTransfer.files[0];
        if (file) openKit(file);
      }}
    >
      <header className="glyph-editor-head">
        <p className="label">typestead · glyph editor · {font ? font.family : 'from scratch'}</p>
        <input
          className="glyph-family"
          aria-label="typeface name"
          maxLength={48}
          placeholder="name your typeface"
          value={family}
          onChange={(e) => setFamily(e.target.value)}
        />
        <div className="glyph-undo">
          <button type="button" className="btn-quiet" disabled={!undo.done.length} onClick={doUndo} title={undo.done.length ? `undo ${undo.done[undo.done.length - 1].label}` : undefined}>
            ↶ undo
          </button>
          <button type="button" className="btn-quiet" disabled={!undo.undone.length} onClick={doRedo} title={undo.undone.length ? `redo ${undo.undone[undo.undone.length - 1].label}` : undefined}>
            ↷ redo
          </button>
        </div>
        <button type="button" className="btn" onClick={onClose}>
          close
        </button>
      </header>
      {status && (
        <p className="glyph-status" role="status">
          {status}
        </p>
      )}
      <nav className="glyph-strip" aria-label="letters">
        {LETTERS.map((l) => (
          <button
            key={l}
            type="button"
            className={`glyph-strip-letter${l === letter ? ' is-current' : ''}${origin[l] === 'hand' ? ' is-hand' : ''}`}
            aria-pressed={l === letter}
            onClick={() => setLetter(l)}
          >
            {l}
          </button>
        ))}
      </nav>
      <div className="glyph-editor-body">
        <section className="glyph-work">
          <div className="glyph-modes" role="group" aria-label="how to make this letter">
            <span className="label">how to make this letter</span>
            {MODES.map((m) => (
              <button key={m.id} type="button" className={`btn-quiet${mode === m.id ? ' is-on' : ''}`} aria-pressed={mode === m.id} title={m.title} onClick={() => setMode(m.id)}>
                {m.button}
              </button>
            ))}
            <button
              type="button"
              className={`btn-quiet glyph-alphabet-toggle${showAlphabet ? ' is-on' : ''}`}
              aria-pressed={showAlphabet}
              title="The whole alphabet in the proof face: set side bearings and kerning pairs by eye."
              onClick={() => setShowAlphabet((v) => !v)}
            >
              alphabet
            </button>
          </div>
          {mode === 'sketch' && (
            <div className="glyph-tools" role="group" aria-label="tools">
              {(['draw', 'erase', 'select'] as Tool[]).map((t) => (
                <button key={t} type="button" className={`btn-quiet${tool === t ? ' is-on' : ''}`} aria-pressed={tool === t} onClick={() => setTool(t)}>
                  {t} ({t === 'draw' ? 'B' : t === 'erase' ? 'E' : 'V'})
                </button>
              ))}
              {origin[letter] === 'generated' ? (
                <button
                  type="button"
                  className="btn-quiet"
                  title="These strokes came from the dials. Start with blank paper instead; the engine's letter stays available in design mode."
                  onClick={clearLetter}
                >
                  from the dials · start blank
                </button>
              ) : (
                <button
                  type="button"
                  className="btn-quiet"
                  disabled={current.length === 0}
                  title={clearArmed ? 'click again to confirm · or wait 3s to cancel' : undefined}
                  onClick={() => {
                    if (clearArmed) {
                      setClearArmed(false);
                      clearLetter();
                    } else setClearArmed(true);
                  }}
                >
                  {clearArmed ? 'confirm clear?' : 'clear the sketch (asks twice; ⌘Z brings it back)'}
                </button>
              )}
              <RefineButton
                disabled={origin[letter] !== 'hand' || current.length === 0 || !!assistant?.state.busy}
                refine={async () => {
                  const answer = await refineSketch((input, init) => globalThis.fetch(input, init), letter, current, font?.family ?? null);
                  setRefined((before) => ({ ...before, [letter]: answer }));
                }}
              />
              <label className="label">
                brush {brush}px
                <input
                  type="range"
                  min={2}
                  max={28}
                  step={1}
                  value={brush}
                  onChange={(e) => {
                    if (brushStart.current === null) brushStart.current = brush;
                    setBrush(Number(e.target.value));
                  }}
                  aria-label="brush size"
                />
              </label>
              {brushNotice && (
                <div className="glyph-notice" role="dialog" aria-label="brush change">
                  <p>{`You went from ${brushNotice.from}px to ${brushNotice.to}px. You have ${brushNotice.n} letters drawn by hand. Apply this brush to all of them, or keep them as they are and use it from here on?`}</p>
                  <button type="button" className="btn-quiet" onClick={() => applyBrushToAll(brushNotice.from, brushNotice.to)}>
                    ↓ apply to all by-hand letters
                  </button>
                  <button type="button" className="btn-quiet" onClick={() => setBrushNotice(null)}>
                    keep them · use it from here
                  </button>
                  <button
                    type="button"
                    className="btn-quiet"
                    onClick={() => {
                      setBrush(brushNotice.from);
                      brushStart.current = null;
                      setBrushNotice(null);
                    }}
                  >
                    ↺ undo
                  </button>
                </div>
              )}
            </div>
          )}
          {showAlphabet ? (
            <AlphabetView
              letters={LETTERS.filter((l) => drawn[l])}
              faceName={proof.faceName}
              letter={letter}
              onPick={setLetter}
              pairs={pairs}
              metrics={metrics}
              auto={autoSpacing}
              onBearing={changeBearing}
              onPair={changePair}
            />
          ) : mode === 'points' ? (
            <PointEditor letter={letter} strokes={current} xHeight={shownParams.xHeight} onEdit={(label, list) => editLetter(label, letter, list)} />
          ) : (
            <SketchCanvas
              letter={letter}
              strokes={current}
              onAddStroke={mode === 'sketch' ? addStroke : () => undefined}
              onErase={mode === 'sketch' ? erase : () => undefined}
              brush={brush}
              tool={mode === 'sketch' ? tool : 'select'}
              guides={guides}
              marks={marks}
              refined={mode === 'sketch' && isRefinedOutline(refined[letter]) ? refined[letter] : null}
              ghostFont={font ? cssFamily(font) : null}
              selection={selection}
              onSelect={(i) => setSelection(new Set(i))}
            />
          )}
          <p className="glyph-letter-origin">
            {letter} · {handMade ? 'by hand' : 'from the dials'}
          </p>
          <div className="glyph-proof" style={proof.faceName ? { fontFamily: `"${proof.faceName}"` } : undefined} data-proof-face={proof.faceName ?? ''} title={proof.error ?? undefined}>
            {proof.faceName ? 'Hamburgefonstiv 0123' : proof.building ? 'building the proof…' : ''}
          </div>
        </section>
        <aside className="glyph-side">
          {mode === 'design' && (
            <section className="glyph-dials" aria-label="dials">
              <div className="glyph-presets">
                {PRESETS.map((p) => (
                  <button
                    key={p.id}
                    type="button"
                    className="btn-quiet"
                    title={p.note}
                    onClick={() => {
                      changeParams({ ...p.params });
                      assistant?.say(`${p.label}. ${p.note}`);
                      recordAction('glyph-preset', p.id);
                    }}
                  >
                    {p.label}
                  </button>
                ))}
              </div>
              <button
                type="button"
                className="btn-quiet"
                disabled={generatingAll || stillReading}
                title="Draw every letter you did not draw by hand from these dials, then read the whole alphabet."
                onClick={generateAll}
              >
                {generatingAll ? 'drawing every letter…' : 'draw every letter from these dials'}
              </button>
              {DIALS.map((d) => (
                <label key={d.key} className="glyph-dial" title={withNote(dialNote(d.key, !!bound, params.terminal), d.explanation)} data-fixed={bound && dialNote(d.key, true, params.terminal) ? '' : undefined}>
                  <span>
                    {d.label} <span className="label">{formatParam(d.key, shownParams[d.key])}</span>
                  </span>
                  <input
                    type="range"
                    aria-label={d.label}
                    min={d.min}
                    max={d.max}
                    step={d.fineStep}
                    value={params[d.key]}
                    onChange={(e) => changeParams({ ...params, [d.key as DialKey]: Number(e.target.value) })}
                  />
                </label>
              ))}
              <label className="glyph-dial" title={bound ? dialNote('terminal', true, params.terminal) : undefined} data-fixed={bound ? '' : undefined}>
                terminal
                <select aria-label="terminal" value={params.terminal} onChange={(e) => changeParams({ ...params, terminal: e.target.value as Terminal })}>
                  {TERMINALS.map((t) => (
                    <option key={t.id} value={t.id} title={t.explanation}>
                      {t.id}
                    </option>
                  ))}
                </select>
              </label>
              <p className="label">spacing</p>
              {SPACING_DIALS.map((d) => (
                <label key={d.key} className="glyph-dial" title={d.explanation}>
                  <span>
                    {d.label} <span className="label">{spacingText(d.key, spacing[d.key])}</span>
                  </span>
                  <input type="range" aria-label={d.label} min={d.min} max={d.max} step={d.fine} value={spacing[d.key]} onChange={(e) => changeSpacing(d.key, Number(e.target.value))} />
                </label>
              ))}
              {warnings.map((w) => (
                <div key={w.id} className="glyph-warning" role="note">
                  <strong>{w.title}</strong>
                  <p>{w.why}</p>
                  {w.fix && (
                    <button type="button" className="btn-quiet" onClick={() => changeParams({ ...params, ...w.fix!.params })}>
                      {w.fix.label}
                    </button>
                  )}
                  <button type="button" className="btn-quiet" title={KEEP_TITLE} onClick={() => setKept(`dial:${w.id}`, true)}>
                    keep it
                  </button>
                </div>
              ))}
              <KeptList items={keptWarnings.map((w) => ({ id: w.id, title: w.title }))} onAskAgain={(id) => setKept(`dial:${id}`, false)} />
            </section>
          )}
          {readsHand && (
            <HandFindingsPanel
              hasStrokes={current.length > 0}
              findings={openFindings}
              kept={keptFindings}
              onKeep={(f) => setKept(findingKey(letter, f.kind), true)}
              onAskAgain={(f) => setKept(findingKey(letter, f.kind), false)}
            />
          )}
          <div className="glyph-panels" data-slot="studio-panels">
            <StartFromPanel fonts={libraryFonts} current={font} onPick={(f) => frame.pickTypeface(f)} />
            <TypefacePanel
              font={font}
              reading={source.reading}
              binding={bound}
              readingWeights={source.readingWeights}
              dials={params}
              newName={family}
              onRead={() => {
                tellReading.current = true;
                source.read();
              }}
              onStop={source.stop}
              onReseed={() => {
                if (!bound) return;
                moveDials.current(bound.seed);
                assistant?.say(`Back to ${bound.font.family} as drawn: every dial where the typeface reads.`);
              }}
            />
            {assistant && <AssistantPanel assistant={assistant} selection={strokeSelection} />}
            <LegibilityPanel
              letters={strokes}
              sourceLetters={sourceLetters}
              params={params}
              spacing={spacing}
              options={legibilityOptions}
              sourceKey={bound ? `${bound.font.family}|${bound.drawn?.wght ?? ''}` : ''}
              onSay={(text) => assistant?.say(text)}
            />
          </div>
          {checks === 'unavailable' && <p className="label">checks unavailable</p>}
          {checks && checks !== 'unavailable' && (
            <div className="glyph-checks">
              <button type="button" className="btn-quiet" onClick={() => setChecksOpen((o) => !o)}>
                {checks.issues.length ? `⚠ ${checks.issues.length} ${checks.issues.length === 1 ? 'issue' : 'issues'}` : '✓ checks passed'}
              </button>
              {checksOpen && (
                <div className="glyph-checks-list">
                  {checks.issues.length === 0 ? (
                    <p>Nothing to fix. Every drawn letter has a clean outline and every stroke has width.</p>
                  ) : (
                    <>
                      <p className="label">
                        {checks.warnCount} {checks.warnCount === 1 ? 'warning' : 'warnings'}
                        {checks.infoCount ? ` · ${checks.infoCount} ${checks.infoCount === 1 ? 'note' : 'notes'}` : ''}
                      </p>
                      {checks.issues.map((i, k) => (
                        <div key={k} className="glyph-issue">
                          <span className="label">{i.severity === 'warn' ? 'warn' : 'note'}</span> {i.message}
                          <button type="button" className="btn-quiet" onClick={() => setLetter(i.letter)}>
                            open {i.letter} →
                          </button>
                        </div>
                      ))}
                    </>
                  )}
                </div>
              )}
            </div>
          )}
          <ExportBar
            work={work}
            input={() => ({
              ...(buildInput ?? { strokesByLetter: {}, family: family || 'Untitled' }),
              overrides,
              ...(bound ? { kern: { ...boundKerning(bound, (l) => origin[l] === 'generated' && !!bound.font.letters[l]), ...pairs } } : {}),
            })}
            gate={bound ? () => licenceGate(bound.font, exportName(family, bound.font.family)) : null}
            counts={counts}
            onRecord={record}
            install={IN_SHELL ? installFontBytes : undefined}
            uninstall={IN_SHELL ? (p) => uninstallFont(p) : undefined}
            onExported={setExported}
          />
          {exported && <KerningVerdictLine font={exported} />}
          <p className="label">{mode === 'sketch' && selection.size ? `${selection.size} selected · delete removes` : ''}</p>
          {mode !== 'points' && selection.size > 0 && (
            <div className="glyph-selection-edits" role="group" aria-label="selected strokes">
              <button type="button" className="btn-quiet" title="Thinner pen on the selected strokes" onClick={() => editSelection({ kind: 'width', scale: 1 / WIDTH_STEP })}>
                − thinner
              </button>
              <button type="button" className="btn-quiet" title="Heavier pen on the selected strokes" onClick={() => editSelection({ kind: 'width', scale: WIDTH_STEP })}>
                + heavier
              </button>
              {NUDGES.map(([arrow, dx, dy, title]) => (
                <button key={arrow} type="button" className="btn-quiet" aria-label={title} title={title} onClick={() => editSelection({ kind: 'nudge', dx, dy })}>
                  {arrow}
                </button>
              ))}
            </div>
          )}
          <HistoryPanel
            key={`${name}:${generation}`}
            name={name}
            family={family}
            fontFamily={font?.family ?? null}
            pristine={!family && !Object.values(origin).includes('hand')}
            onReload={() => setGeneration((g) => g + 1)}
            uninstall={IN_SHELL ? (p) => uninstallFont(p) : undefined}
          />
        </aside>
      </div>
    </div>
  );
}

/** A dial's note, then its explanation. */
const withNote = (note: string, explanation: string) => (!note ? explanation : note.endsWith(' ') ? `${note}${explanation}` : `${note} ${explanation}`);

/** Spacing values as the undo labels and dials show them. */
export function spacingText(key: SpacingKey, value: number): string {
  if (key === 'leading') return `${value.toFixed(2)}×`;
  if (key === 'sidebearing') return `${(value * 100).toFixed(1)}%`;
  return `${Math.round(value * 100)}%`;
}
