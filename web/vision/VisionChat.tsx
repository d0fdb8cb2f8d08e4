// "Vision": the chat in the right-hand drawer. A brief (words, a picture, documents) goes to one
// model, or to two side by side; answers stream into their own message by id, so switching or
// starting sessions never loses one, and closing the drawer never stops one.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { KeyPanel } from '../ai/KeyPanel';
import { ModelPicker, type ModelPickerHandle } from '../ai/ModelPicker';
import { ModelStatusLine } from '../ai/ModelStatusLine';
import { nameMatch } from '../ai/nameMatch';
import { chooseSlotA, chooseSlotB, isLocalModel, type Model } from '../ai/models';
import { useModelSettings } from '../ai/useModelSettings';
import type { FailureAction } from '../ai/failures';
import type { Intent } from '../ai/suggest';
import { useFrame } from '../app/frameContext';
import { OPENROUTER_CREDITS_URL } from '../app/settings';
import { captureScreen, isCaptureCancelled } from '../bridge/capture';
import { openLink } from '../bridge/openLink';
import { parseHex, toHex } from '../color';
import { useLibrary } from '../library/store';
import type { UiFont } from '../library/uiFont';
import { recordAction } from '../telemetry/actions';
import { runAnswer } from './answerRunner';
import { applyAttachments, filesFrom, readAttachments } from './attachments';
import type { AnswerContext } from './AnswerView';
import { EXAMPLE_BRIEFS, STUCK_BRIEF, WHAT_FONT_BRIEF, withColorContext, type PresetBrief } from './briefs';
import { COMPARE_KEY, DISPLAY_KEY, INTENT_KEY, MODEL_B_KEY, MODEL_CHOSEN_KEY, MODEL_KEY, readChatSettings, writeChatSetting, type Display } from './chatSettings';
import type { AgentMessage, ChatMessage, Pane, UserMessage } from './chatTypes';
import type { PaneKey } from './panes';
import { Composer, type CaptureMode } from './Composer';
import { captureFailureNotice } from './captureNotice';
import { readInbox } from './chatInbox';
import { readDraft, writeDraft } from './drafts';
import { Questionnaire } from './Questionnaire';
import { isComplete, questionnaireBrief, questionnaireDisplay, shareLink, type QuestionnaireAnswers } from './questionnaire';
import { WordmarkBriefing } from './WordmarkBriefing';
import { wordmarkBrief, wordmarkDisplay, type WordmarkAnswers } from './wordmark';
import { HistoryPanel } from './HistoryPanel';
import { ThreadMessage, type ThreadBase } from './ThreadMessage';
import { SessionStore } from './sessions';
import { checkSlot } from './slotCheck';
import { saveThread } from './saveThread';
import '../ai/ai.css';
import './vision.css';

let sharedStore: SessionStore | null = null;
/** One store per page: answers keep writing into it while the drawer's view comes and goes. */
export function sessionStore(): SessionStore {
  sharedStore ??= new SessionStore();
  return sharedStore;
}
/** Tests start from what storage holds now. */
export function resetSessionStore(): void {
  sharedStore = null;
}

const NOTICE_MS = 4500;

function catalogueReason(problem: string | undefined): string {
  switch (problem) {
    case 'unreachable':
      return 'Typestead is not answering, so no model can answer right now. Quit Typestead, open it again, then press retry.';
    case 'empty':
      return 'Typestead has no models to offer right now. Press retry.';
    case 'failed':
      return 'The model list did not load, so the picker is hidden. Press retry, or open your key below.';
    default:
      return 'No models are available right now.';
  }
}

function nearestUser(messages: readonly ChatMessage[], before: string): UserMessage | undefined {
  const at = messages.findIndex((m) => m.id === before);
  for (let i = at - 1; i >= 0; i--) {
    const m = messages[i];
    if (m.role === 'user') return m;
  }
  return undefined;
}

export function VisionChat() {
  const store = sessionStore();
  const sessions = useSyncExternalStore(store.subscribe, store.snapshot);
  const session = sessions.find((s) => s.id === store.currentId) ?? sessions[0];
  const settings = useModelSettings();
  const { fonts } = useLibrary();
  const frame = useFrame();
  const initial = useMemo(readChatSettings, []);

  const [modelA, setModelA] = useState<string>(initial.modelA ?? '');
  const [modelB, setModelB] = useState<string>(initial.modelB ?? '');
  const [chosen, setChosen] = useState(initial.modelChosen);
  const [compare, setCompare] = useState(initial.compare);
  const [intent, setIntent] = useState<Intent>(initial.intent);
  const [display, setDisplay] = useState<Display>(initial.display);
  const [input, setInput] = useState(() => readDraft(store.currentId));
  const [image, setImage] = useState<string | null>(null);
  const [color, setColor] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [keyOpen, setKeyOpen] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [dragging, setDragging] = useState(false);
  const [capturing, setCapturing] = useState(false);
  const [reading, setReading] = useState<{ name: string; index: number; total: number } | null>(null);
  const readingStops = useRef(new Set<AbortController>());
  const [running, setRunning] = useState(0);
  const [questionnaire, setQuestionnaire] = useState<QuestionnaireAnswers | null>(null);
  const [wordmarkOpen, setWordmarkOpen] = useState(false);
  /** The answers behind the latest questionnaire brief, for its share link. */
  const [shared, setShared] = useState<{ answers: QuestionnaireAnswers; agentId: string } | null>(null);
  const controllers = useRef(new Map<string, { sessionId: string; controller: AbortController }>());
  const keyInput = useRef<HTMLInputElement>(null);
  const pickerA = useRef<ModelPickerHandle>(null);
  const pickerB = useRef<ModelPickerHandle>(null);
  const threadEnd = useRef<HTMLDivElement>(null);
  const noticeTimer = useRef<number | undefined>(undefined);
  const busy = running > 0;

  const models: readonly Model[] = settings.catalogue?.models ?? [];
  const status = settings.status;
  const localModel = models.find((m) => isLocalModel(m.id));
  const localCanRun = !!localModel && status?.local.state === 'ready';

  const showNotice = useCallback((text: string, ms = NOTICE_MS) => {
    setNotice(text);
    window.clearTimeout(noticeTimer.current);
    noticeTimer.current = window.setTimeout(() => setNotice(null), ms);
  }, []);

  // Written whenever they change.
  useEffect(() => writeChatSetting(MODEL_KEY, modelA || null), [modelA]);
  useEffect(() => writeChatSetting(MODEL_B_KEY, modelB || null), [modelB]);
  useEffect(() => writeChatSetting(MODEL_CHOSEN_KEY, chosen ? '1' : null), [chosen]);
  useEffect(() => writeChatSetting(COMPARE_KEY, compare ? '1' : '0'), [compare]);
  useEffect(() => writeChatSetting(INTENT_KEY, intent), [intent]);
  useEffect(() => writeChatSetting(DISPLAY_KEY, display), [display]);

  // Slots follow the catalogue and status once both are known.
  const settled = useRef(false);
  useEffect(() => {
    const cat = settings.catalogue;
    if (!settings.loaded || !cat || !cat.models.length || settled.current) return;
    settled.current = true;
    const stillOffered = cat.models.some((m) => m.id === modelA);
    const a = chooseSlotA({ storedId: stillOffered ? modelA : null, chosenByUser: chosen && stillOffered }, cat, status);
    if (chosen && !stillOffered && modelA) {
      setChosen(false);
      showNotice(`The model you picked is not offered any more, so Typestead switched to ${cat.models.find((m) => m.id === a)?.label ?? a}.`);
    }
    setModelA(a);
    setModelB(chooseSlotB(modelB || null, a, cat, status));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [settings.loaded, settings.catalogue, status]);

  // The unsent brief belongs to its session: it follows the session and survives a reload.
  const draftFor = useRef(session.id);
  useEffect(() => {
    if (draftFor.current === session.id) return;
    draftFor.current = session.id;
    setInput(readDraft(session.id));
  }, [session.id]);
  useEffect(() => {
    const timer = window.setTimeout(() => writeDraft(draftFor.current, input, store.sessions.map((s) => s.id)), 300);
    return () => window.clearTimeout(timer);
  }, [input, store]);

  // The thread follows its newest words.
  useEffect(() => {
    threadEnd.current?.scrollIntoView?.({ block: 'end' });
  }, [session]);

  // Nothing waits in memory when the page goes away.
  useEffect(() => {
    const leave = () => store.leave();
    const stay = () => store.stay();
    const onHide = () => document.visibilityState === 'hidden' && store.flush();
    window.addEventListener('pagehide', leave);
    window.addEventListener('pageshow', stay);
    document.addEventListener('visibilitychange', onHide);
    return () => {
      window.removeEventListener('pagehide', leave);
      window.removeEventListener('pageshow', stay);
      document.removeEventListener('visibilitychange', onHide);
    };
  }, [store]);

  // The colour lab hands over a colour for the next brief; a questionnaire link opens the questions.
  useEffect(
    () =>
      readInbox((item) => {
        if (item.kind === 'color') {
          const rgb = parseHex(item.hex);
          if (rgb) setColor(toHex(rgb).toUpperCase());
        } else {
          recordAction('questionnaire-open');
          setQuestionnaire(item.answers);
        }
      }),
    [],
  );

  // Streams still running when the chat itself goes away are stopped.
  useEffect(() => {
    const running = controllers.current;
    const readingFiles = readingStops.current;
    return () => {
      running.forEach(({ controller }) => controller.abort());
      readingFiles.forEach((c) => c.abort());
    };
  }, []);

  function stopSession(sessionId: string) {
    controllers.current.forEach((entry) => entry.sessionId === sessionId && entry.controller.abort());
  }

  function stopAll() {
    controllers.current.forEach(({ controller }) => controller.abort());
  }

  const comparing = compare && !!modelB && modelB !== modelA;
  const cloudNeedsKey = (id: string) => {
    const m = models.find((x) => x.id === id);
    return !!m && !isLocalModel(m.id) && (status?.key.state === 'none' || status?.key.state === 'rejected');
  };
  const keyForced = cloudNeedsKey(modelA) || (compare && cloudNeedsKey(modelB));

  async function runPane(sessionId: string, messageId: string, pane: PaneKey, model: string, brief: string, img: string | null, askIntent: Intent) {
    const key = `${messageId}:${pane}`;
    const controller = new AbortController();
    controllers.current.set(key, { sessionId, controller });
    setRunning((n) => n + 1);
    try {
      await runAnswer(
        { store, sessionId, messageId, pane },
        {
          request: { brief, imageDataUrl: img, library: fonts.map((f) => ({ id: f.id, family: f.family, style: f.style })), model, intent: askIntent },
          signal: controller.signal,
          seesImages: models.find((m) => m.id === model)?.supportsVision ?? false,
        },
      );
    } finally {
      controllers.current.delete(key);
      setRunning((n) => n - 1);
    }
  }

  /** Checks each pane, then streams the ones that can run, side by side. */
  async function ask(sessionId: string, agentId: string, panes: [PaneKey, string][], brief: string, img: string | null, askIntent: Intent) {
    const runs: Promise<void>[] = [];
    for (const [pane, model] of panes) {
      const problem = checkSlot(model, settings.catalogue, status, !brief.trim() && !!img);
      if (problem) {
        store.patchAgent(sessionId, agentId, (m) => {
          const failed = { streaming: false, error: problem.message, errorCode: problem.code, answeredAt: Date.now(), modelRequested: model };
          return pane === 'single' ? { ...m, ...failed } : { ...m, compare: { ...m.compare!, [pane]: { ...m.compare![pane], ...failed } } };
        });
      } else runs.push(runPane(sessionId, agentId, pane, model, brief, img, askIntent));
    }
    await Promise.all(runs);
    // Each answer changes what the engine knows about its model (works, or failed just now).
    if (runs.length) void settings.reloadStatus();
  }

  function send(preset?: PresetBrief & { headline?: string }): string | undefined {
    if (busy) return;
    const typed = input.trim();
    const brief = preset ? preset.brief : typed;
    if (!brief && !image) return;
    const askIntent = preset?.intent ?? intent;
    const sent = preset ? brief : withColorContext(brief, color);
    recordAction('chat-send', `${askIntent}${image ? ' · with image' : ''}`);
    const now = Date.now();
    const user: UserMessage = { id: `u-${now}`, role: 'user', text: sent, intent: askIntent, timestamp: now };
    if (preset) user.displayText = preset.displayText;
    if (preset?.headline) user.headline = preset.headline;
    else if (color) user.displayText = typed;
    if (color && !preset) user.color = color;
    if (image) user.imageDataUrl = image;
    const panes: [PaneKey, string][] = comparing ? [['a', modelA], ['b', modelB]] : [['single', modelA]];
    const agent: AgentMessage = { id: `a-${now + 1}`, role: 'agent', source: 'agent', text: '', streaming: true, timestamp: now + 1, modelRequested: modelA };
    if (comparing) {
      const pane = (model: string): Pane => ({ model, text: '', streaming: true, modelRequested: model });
      agent.compare = { a: pane(modelA), b: pane(modelB) };
      agent.streaming = false;
    }
    store.append(session.id, user, agent);
    setInput('');
    setImage(null);
    if (!preset) setColor(null);
    if (image) {
      const blind = panes.map(([, id]) => models.find((m) => m.id === id)).filter((m): m is Model => !!m && !m.supportsVision);
      if (blind.length && brief) showNotice(`${blind.map((m) => m.label).join(' and ')} reads text only, so it will not see your image.`, 9000);
    }
    void ask(session.id, agent.id, panes, sent, image, askIntent);
    return agent.id;
  }

  function submitWordmark(answers: WordmarkAnswers) {
    // The word stays in the local log; the usage event carries only the feeling.
    recordAction('wordmark-submit', `${answers.word} · ${answers.feeling}`, answers.feeling);
    setWordmarkOpen(false);
    setIntent('stop');
    send({ brief: wordmarkBrief(answers), displayText: wordmarkDisplay(answers), intent: 'stop', headline: answers.word });
  }

  function submitQuestionnaire(answers: QuestionnaireAnswers) {
    if (!isComplete(answers)) return;
    recordAction('questionnaire-submit', `${answers.surface} · ${answers.feeling}`);
    const askIntent = answers.intent ?? 'read';
    setIntent(askIntent);
    setQuestionnaire(null);
    const agentId = send({ brief: questionnaireBrief(answers), displayText: questionnaireDisplay(answers), intent: askIntent, headline: answers.voice });
    if (agentId) setShared({ answers, agentId });
  }

  function retry(message: AgentMessage, pane: PaneKey, model?: string) {
    const user = nearestUser(session.messages, message.id);
    if (!user || busy) return;
    const run = () => {
      const target = model ?? (pane === 'b' ? message.compare?.b.model : pane === 'a' ? message.compare?.a.model : message.modelRequested) ?? modelA;
      void ask(session.id, message.id, [[pane, target]], user.text, user.imageDataUrl ?? null, user.intent);
    };
    if (!models.length) void settings.reload().then(run);
    else run();
  }

  function onAction(message: AgentMessage, pane: PaneKey, action: FailureAction) {
    switch (action) {
      case 'paste_key':
        setKeyOpen(true);
        window.setTimeout(() => keyInput.current?.focus(), 0);
        return;
      case 'add_credits':
        void openLink(OPENROUTER_CREDITS_URL);
        return;
      case 'pick_model':
        (pane === 'b' ? pickerB : pickerA).current?.open();
        return;
      case 'retry':
        retry(message, pane);
        return;
      case 'use_local':
        if (!localModel) return;
        if (pane === 'b') setModelB(localModel.id);
        else {
          setModelA(localModel.id);
          setChosen(true);
        }
        retry(message, pane, localModel.id);
        return;
      case 'show_name_match': {
        const user = nearestUser(session.messages, message.id);
        const words = `${user?.displayText ?? ''} ${user?.text ?? ''}`;
        const picks = nameMatch(words, fonts).map((p) => ({ id: p.font.id, family: p.font.family, style: p.font.style, reason: p.reason }));
        store.patchAgent(session.id, message.id, (m) => ({ ...m, nameMatch: { text: words.trim(), picks, at: Date.now() } }));
        return;
      }
    }
  }

  async function attach(files: File[]) {
    if (!files.length) return;
    const controller = new AbortController();
    readingStops.current.add(controller);
    const total = files.length;
    try {
      const read = await readAttachments(files, {
        signal: controller.signal,
        onFile: (index, file) => setReading({ name: file.name, index: index + 1, total }),
      });
      if (controller.signal.aborted) return;
      const folded = applyAttachments('', read);
      // What was typed while the files were read stays: the texts are added to the input as it is now.
      setInput((current) => applyAttachments(current, read).input);
      if (folded.image) setImage(folded.image);
      if (folded.notices.length) showNotice(folded.notices.join(' '), 9000);
    } finally {
      readingStops.current.delete(controller);
      if (!readingStops.current.size) setReading(null);
    }
  }

  function stopReading() {
    readingStops.current.forEach((c) => c.abort());
    readingStops.current.clear();
    setReading(null);
  }

  async function capture(mode: CaptureMode, delay: number) {
    setCapturing(true);
    try {
      const shot = await captureScreen(mode, delay);
      setImage(shot.dataUrl);
    } catch (error) {
      if (!isCaptureCancelled(error)) showNotice(captureFailureNotice(error), 9000);
    } finally {
      setCapturing(false);
    }
  }

  function pickFont(font: UiFont, all: { font: UiFont | null; hints: import('../library/uiFont').TuningHints | null; pick: { reason?: string } }[]) {
    const chosenPick = all.find((p) => p.font === font);
    const recommendations = all.filter((p) => p.font).map((p) => ({ font: p.font as UiFont, hints: p.hints ?? undefined, reason: p.pick.reason }));
    frame.pickTypeface(font, chosenPick?.hints ?? null, recommendations);
  }

  // The thread's messages are memoised: they get the same shared parts and callbacks on every
  // paint, so a changed answer repaints itself alone; streamed words repaint only their paragraph.
  const threadBase = useMemo<ThreadBase>(() => ({ models, library: fonts, display, busy, localCanRun, store }), [models, fonts, display, busy, localCanRun, store]);
  const latest = useRef({ onAction, pickFont, pickOne: (font: UiFont) => frame.pickTypeface(font) });
  latest.current = { onAction, pickFont, pickOne: (font: UiFont) => frame.pickTypeface(font) };
  const stableAction = useCallback((m: AgentMessage, pane: PaneKey, action: FailureAction) => latest.current.onAction(m, pane, action), []);
  const stablePick = useCallback<AnswerContext['onPick']>((font, all) => latest.current.pickFont(font, all), []);
  const stablePickOne = useCallback((font: UiFont) => latest.current.pickOne(font), []);
  let lastUser: UserMessage | undefined;

  const noModels = settings.loaded && !models.length;
  const empty = session.messages.length === 0;

  return (
    <div
      className="vision-chat"
      onDragOver={(e) => {
        if (Array.from(e.dataTransfer.types).includes('Files')) {
          e.preventDefault();
          setDragging(true);
        }
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(e) => {
        e.preventDefault();
        setDragging(false);
        void attach(filesFrom(e.dataTransfer));
      }}
    >
      <div className="vision-head">
        {busy && (
          <button type="button" className="btn" onClick={stopAll}>
            stop
          </button>
        )}
        <button type="button" className="btn-quiet" title="Past briefs · rename · re-read" aria-expanded={historyOpen} onClick={() => setHistoryOpen((o) => !o)}>
          ↺ history
        </button>
        <button
          type="button"
          className="btn-quiet"
          title="Start a fresh brief"
          onClick={() => {
            store.create();
            setHistoryOpen(false);
          }}
        >
          + new
        </button>
        <div className="more-menu" onKeyDown={(e) => e.key === 'Escape' && setMenuOpen(false)}>
          <button type="button" className="btn-quiet" aria-label="more actions" aria-expanded={menuOpen} onClick={() => setMenuOpen((o) => !o)}>
            ⋯
          </button>
          {menuOpen && (
            <div className="menu" role="menu">
              <button
                type="button"
                role="menuitem"
                className="btn-quiet"
                disabled={empty}
                title={empty ? 'nothing to save yet' : 'save this thread as a JSON file on this machine'}
                onClick={() => {
                  setMenuOpen(false);
                  void saveThread(session).then(showNotice);
                }}
              >
                ↓ save thread as JSON
              </button>
              <button
                type="button"
                role="menuitem"
                className="btn-quiet"
                disabled={empty}
                title={empty ? 'nothing to clear yet' : 'clear the current thread'}
                onClick={() => {
                  setMenuOpen(false);
                  if (!window.confirm('Clear the chat history?')) return;
                  stopSession(session.id);
                  store.clear(session.id);
                }}
              >
                × clear thread
              </button>
            </div>
          )}
        </div>
      </div>
      {notice && (
        <p className="vision-notice" role="status">
          {notice}
        </p>
      )}
      {store.saveFailed && <p className="vision-notice coral">history could not be saved on this device. this thread will not survive a reload.</p>}
      {historyOpen && (
        <HistoryPanel
          sessions={sessions}
          currentId={session.id}
          onSelect={(id) => {
            store.select(id);
            setHistoryOpen(false);
          }}
          onRename={(id, name) => store.rename(id, name)}
          onDelete={(id) => {
            stopSession(id);
            store.remove(id);
          }}
        />
      )}

      {noModels ? (
        <div className="model-missing">
          <p>{catalogueReason(settings.problem)}</p>
          <button type="button" className="btn-quiet" onClick={() => void settings.reload()}>
            retry
          </button>
          <button type="button" className="btn-quiet" onClick={() => setKeyOpen(true)}>
            your OpenRouter key
          </button>
        </div>
      ) : (
        <div className="model-slots">
          <ModelPicker
            slot={comparing || compare ? 'a' : 'model'}
            models={models}
            status={status}
            value={modelA}
            disabled={busy}
            handle={pickerA}
            onChange={(id) => {
              setModelA(id);
              setChosen(true);
            }}
            onOpenKey={() => setKeyOpen(true)}
          />
          <ModelStatusLine modelId={modelA} models={models} status={status} loading={settings.loading} onTested={settings.tested} onOpenKey={() => setKeyOpen(true)} />
          {compare && (
            <>
              <ModelPicker slot="b" models={models.filter((m) => m.id !== modelA)} status={status} value={modelB} disabled={busy} handle={pickerB} onChange={setModelB} onOpenKey={() => setKeyOpen(true)} />
              <ModelStatusLine modelId={modelB} models={models} status={status} loading={settings.loading} onTested={settings.tested} onOpenKey={() => setKeyOpen(true)} />
            </>
          )}
        </div>
      )}

      {(keyOpen || keyForced) && (
        <KeyPanel
          keyStatus={status?.key ?? null}
          localCanRun={localCanRun}
          inputRef={keyInput}
          onKeyChanged={(key) => {
            // The panel stays open to show how the saved key fares, even once no model needs it.
            setKeyOpen(true);
            settings.keyChanged(key);
          }}
          onUseLocal={
            localModel
              ? () => {
                  setModelA(localModel.id);
                  setChosen(true);
                  setKeyOpen(false);
                }
              : undefined
          }
          onClose={keyForced ? undefined : () => setKeyOpen(false)}
        />
      )}

      <div className="vision-toggles">
        <button
          type="button"
          className="btn-quiet"
          disabled={busy || !models.length}
          title={busy ? 'wait for the current brief to finish' : !models.length ? (settings.loading ? 'finding models…' : 'compare needs the model list') : undefined}
          aria-pressed={compare}
          onClick={() => setCompare((c) => !c)}
        >
          {compare ? '⊟ comparing a / b' : '⊕ compare a / b'}
        </button>
        <button
          type="button"
          className="btn-quiet"
          title={display === 'grid' ? 'switch back to stacked rationale cards' : 'switch to a 3-up visual compare grid'}
          onClick={() => setDisplay((d) => (d === 'grid' ? 'rationale' : 'grid'))}
        >
          {display === 'grid' ? '≡ rationale' : '▦ grid'}
        </button>
        {compare && modelB === modelA && <span className="coral label">pick a different b model</span>}
      </div>

      <div className="thread" aria-live="polite">
        {questionnaire && <Questionnaire initial={questionnaire} busy={busy} onSubmit={submitQuestionnaire} onCancel={() => setQuestionnaire(null)} />}
        {wordmarkOpen && <WordmarkBriefing busy={busy} onSubmit={submitWordmark} onCancel={() => setWordmarkOpen(false)} />}
        {empty && !questionnaire && !wordmarkOpen && (
          <div className="thread-empty">
            <h3 className="display-italic">Tell me what you're designing.</h3>
            <p>Drop a moodboard. I'll pick a typeface from your library and reason out loud about why.</p>
            <button
              type="button"
              className="link-button"
              onClick={() => {
                recordAction('questionnaire-open');
                setQuestionnaire({});
              }}
            >
              answer 5 questions instead →
            </button>
            <button
              type="button"
              className="link-button"
              title="3 questions for a wordmark: your word, the medium, the feeling"
              onClick={() => {
                recordAction('wordmark-open');
                setQuestionnaire(null);
                setWordmarkOpen(true);
              }}
            >
              make a wordmark instead →
            </button>
            <p className="label">or try a brief</p>
            {EXAMPLE_BRIEFS.map((ex) => (
              <button
                key={ex.id}
                type="button"
                className="example-brief"
                onClick={() => {
                  setInput(ex.prompt);
                  setIntent(ex.intent);
                }}
              >
                <span>
                  {ex.label}
                  <span className="coral">.</span>
                </span>
                <span className="label">{ex.subtitle}</span>
              </button>
            ))}
            <button type="button" className="btn-quiet" disabled={busy} onClick={() => send(STUCK_BRIEF)}>
              still stuck? · two weights from one family →
            </button>
          </div>
        )}
        {session.messages.map((m) => {
          if (m.role === 'user') lastUser = m;
          return (
            <ThreadMessage
              key={m.id}
              m={m}
              user={m.role === 'agent' ? lastUser : undefined}
              base={threadBase}
              share={shared?.agentId === m.id ? shareLink(shared.answers) : null}
              onAction={stableAction}
              onPick={stablePick}
              onPickOne={stablePickOne}
            />
          );
        })}
        <div ref={threadEnd} />
      </div>

      {dragging && <div className="drop-veil">drop image to attach</div>}
      <Composer
        busy={busy}
        input={input}
        onInput={setInput}
        intent={intent}
        onIntent={setIntent}
        color={color}
        onRemoveColor={() => setColor(null)}
        image={image}
        onRemoveImage={() => setImage(null)}
        onWhatFont={() => send(WHAT_FONT_BRIEF)}
        onFiles={(files) => void attach(files)}
        onCapture={(mode, delay) => void capture(mode, delay)}
        capturing={capturing}
        reading={reading}
        onStopReading={stopReading}
        onSend={() => send()}
      />
    </div>
  );
}

export default VisionChat;
