// The mentor: the student's class and its assignments, the chosen one's brief and steps, and the
// conversation with the guide and the mentor, with the checks beside it.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { OverlayProps } from '../app/surfaces';
import { AssignmentDetail } from './AssignmentDetail';
import { approvedOnMac, type OnMac } from './approvedOnMac';
import { loadAssignment, loadAssignments, pickAssignment, type Assignment, type AssignmentSummary } from './assignments';
import { ClassPicker } from './ClassPicker';
import { classLabel, startingClass, storeClass, type ClassId } from './classes';
import { Conversation } from './Conversation';
import { FileCheckPanel, type AskAbout } from './FileCheckPanel';
import { InDesignPanel } from './InDesignPanel';
import { ModelBar } from './ModelBar';
import { loadCurrentStep, loadDone, saveCurrentStep, saveDone } from './steps';
import { readJson, writeJson } from './store';
import { useConversation } from './useConversation';
import { useMentorModel } from './useMentorModel';
import { WorkCheckPanel } from './WorkCheckPanel';
import { Attachments, type Picture } from './Attachments';
import { belongsElsewhere, loadFiles, pastedText, readAttached, saveFiles, withFile, type AttachedFile } from './mentorFiles';
import { buildPlan, clearPlan, loadPlan, MIN_BRIEF_CHARS, OPEN_SESSION, openSession, openSessionEntry, planNote, savePlan, withPlan, type Plan } from './plan';
import { markingOn, readAloudOn, setMarking, setReadAloud } from './marks';
import { ArchivePanel } from './ArchivePanel';
import { useReadAloud } from './useReadAloud';
import { useFileDrop } from './useFileDrop';
import { readImageFile } from '../bridge/capture';
import './mentor.css';

const PICTURE = /\.(png|jpe?g|webp)$/i;
const READING_NOTE = 'Reading your file… ask in a moment, so it goes with your question.';

interface Held {
  name: string;
  fileId?: string;
  other: Assignment;
}

const LAST_KEY = 'typestead.student.assignment.v1';

export default function MentorView({ onClose }: OverlayProps) {
  const [classId, setClassId] = useState<ClassId | null>(() => startingClass());
  const [announce, setAnnounce] = useState('');
  const [list, setList] = useState<AssignmentSummary[] | null>(null);
  const [listError, setListError] = useState('');
  const [selected, setSelected] = useState<string | null>(() => readJson(LAST_KEY, (v) => (typeof v === 'string' ? v : null)));
  const [detail, setDetail] = useState<Assignment | null>(null);
  const [detailError, setDetailError] = useState('');
  const [done, setDone] = useState<string[]>([]);
  const [current, setCurrent] = useState(-1);
  const who = useMentorModel();
  const [question, setQuestion] = useState('');
  const [includeState, setIncludeState] = useState(false);
  const [checking, setChecking] = useState(false);
  const [reloadList, setReloadList] = useState(0);
  const [reloadDetail, setReloadDetail] = useState(0);
  const [onMac, setOnMac] = useState<OnMac[]>([]);
  const [planTick, setPlanTick] = useState(0);
  const [reading, setReading] = useState<string | null>(null);
  const readStop = useRef<AbortController | null>(null);
  const [picture, setPicture] = useState<Picture | null>(null);
  const [marking, setMarkingState] = useState(markingOn);
  const [readAloud, setReadAloudState] = useState(readAloudOn);
  const [planning, setPlanning] = useState(false);
  const [planProblem, setPlanProblem] = useState('');
  const [held, setHeld] = useState<Held | null>(null);
  const [notice, setNotice] = useState('');
  const others = useRef(new Map<string, Assignment>());

  const openPlan = useMemo(() => loadPlan(OPEN_SESSION), [planTick]);
  const shown = useMemo(() => {
    if (!list || !classId) return null;
    const entry = openSessionEntry(classId, openPlan);
    return entry ? [...list, entry] : list;
  }, [list, classId, openPlan]);

  useEffect(() => {
    if (shown) setSelected((s) => pickAssignment(shown, s));
  }, [shown]);

  useEffect(() => {
    if (!classId) return;
    const controller = new AbortController();
    setList(null);
    setListError('');
    others.current.clear();
    void loadAssignments(classId, controller.signal).then((r) => {
      if (controller.signal.aborted) return;
      if (!r.ok) return setListError(r.message);
      setList(r.value);
    });
    return () => controller.abort();
  }, [classId, reloadList]);

  useEffect(() => {
    if (!selected) return;
    writeJson(LAST_KEY, selected);
    const controller = new AbortController();
    setDetail(null);
    setDetailError('');
    setHeld(null);
    setPlanProblem('');
    const show = (a: Assignment) => {
      const d = loadDone(a.id, a);
      setDone(d);
      setCurrent(loadCurrentStep(a.id, a, d));
      setDetail(a);
    };
    // The lesson of the student's own brief lives only here: there is nothing to load.
    if (selected === OPEN_SESSION) {
      show(openSession(loadPlan(OPEN_SESSION)));
      return;
    }
    void loadAssignment(selected, controller.signal).then((r) => {
      if (controller.signal.aborted) return;
      if (!r.ok) return setDetailError(r.message);
      others.current.set(r.value.id, r.value);
      show(r.value.open ? withPlan(r.value, loadPlan(r.value.id)) : r.value);
    });
    return () => controller.abort();
  }, [selected, reloadDetail]);

  useEffect(() => {
    setOnMac([]);
    if (!detail?.approvedList) return;
    const controller = new AbortController();
    void approvedOnMac(detail.id, controller.signal).then((found) => !controller.signal.aborted && setOnMac(found));
    return () => controller.abort();
  }, [detail]);

  const moveTo = useCallback(
    (index: number) => {
      if (!detail) return;
      setCurrent(index);
      saveCurrentStep(detail.id, detail, index);
    },
    [detail],
  );

  const jump = useCallback(
    (index: number) => {
      if (!detail) return;
      const earlier = detail.steps.slice(0, index).map((s) => s.title);
      setDone((d) => {
        const next = [...new Set([...d, ...earlier])];
        saveDone(detail.id, next);
        return next;
      });
      moveTo(index);
    },
    [detail, moveTo],
  );

  const conversation = useConversation(detail, jump);
  const latest = useRef(conversation);
  latest.current = conversation;

  function chooseClass(id: ClassId) {
    latest.current.stop();
    storeClass(id);
    setClassId(id);
    setAnnounce(`Your class is now ${classLabel(id)}.`);
  }

  function toggleDone(title: string) {
    if (!detail) return;
    const next = done.includes(title) ? done.filter((t) => t !== title) : [...done, title];
    setDone(next);
    saveDone(detail.id, next);
  }

  /** The other assignments of the class, loaded once each, to tell where a dropped file belongs. */
  async function otherAssignments(): Promise<Assignment[]> {
    const ids = (list ?? []).map((a) => a.id).filter((id) => id !== detail?.id);
    await Promise.all(
      ids.filter((id) => !others.current.has(id)).map(async (id) => {
        const r = await loadAssignment(id);
        if (r.ok) others.current.set(id, r.value);
      }),
    );
    return ids.map((id) => others.current.get(id)).filter((a): a is Assignment => !!a);
  }

  const busy = conversation.streaming || conversation.marking;

  async function send(anyway = false, about?: AskAbout) {
    const asking = about?.question ?? question;
    if (!detail || !asking.trim() || busy || checking) return;
    if (reading) return setNotice(READING_NOTE);
    if (!who.canAsk || !who.model) return;
    setNotice('');
    if (!anyway && !about) {
      const unsent: { name: string; id?: string; facts: AttachedFile['facts']; recognised?: AttachedFile['recognised'] }[] = [
        ...conversation.files.filter((f) => !f.sent),
        ...(picture ? [{ name: picture.name, facts: { name: picture.name, size: 0, kind: 'other' as const } }] : []),
      ];
      if (unsent.length) {
        const candidates = await otherAssignments();
        for (const file of unsent) {
          const other = belongsElsewhere(file, detail, candidates);
          if (other) return setHeld({ name: file.name, fileId: file.id, other });
        }
      }
    }
    setHeld(null);
    const plan = detail.open ? loadPlan(detail.id) ?? (detail.id === OPEN_SESSION ? { title: detail.title, from: '', steps: [], facts: [] } : undefined) : undefined;
    const image = marking ? picture?.dataUrl : undefined;
    const attachments = about ? [about.facts] : undefined;
    void conversation.ask(asking, { model: who.model.id, stepIndex: current, includeState, onMac, plan, image, marking, attachments }).then((reply) => {
      // A failure changes what the engine knows of the model; so may a success after one.
      const failed = reply && (reply.guide.status === 'failed' || reply.mentor.status === 'failed');
      if (failed || who.failedRecently) void who.settings.reloadStatus();
      if (reply && readAloud) speak(reply);
    });
    if (image) setPicture(null);
    if (!about) setQuestion('');
  }

  /** Moves the held file to the assignment it belongs to, and goes there; the question stays. */
  function switchTo(h: Held) {
    const file = conversation.files.find((f) => f.id === h.fileId);
    if (file) {
      conversation.detach(file.id);
      saveFiles(h.other.id, withFile(loadFiles(h.other.id), file));
    }
    setHeld(null);
    setSelected(h.other.id);
  }

  async function addFiles(dropped: File[]) {
    for (const file of dropped) {
      if (PICTURE.test(file.name) || file.type.startsWith('image/')) {
        try {
          const read = await readImageFile(file);
          setPicture({ dataUrl: read.dataUrl, name: file.name });
        } catch {
          setNotice(`${file.name} could not be read as a picture.`);
        }
        continue;
      }
      const stop = new AbortController();
      readStop.current = stop;
      setReading(file.name);
      const read = await readAttached(file, stop.signal);
      setReading(null);
      readStop.current = null;
      if (stop.signal.aborted) break;
      conversation.attach(read);
    }
  }

  async function capture() {
    try {
      const { captureScreen } = await import('../bridge/capture');
      const shot = await captureScreen('screen', 0);
      setPicture({ dataUrl: shot.dataUrl, name: 'screenshot' });
    } catch (error) {
      setNotice(`The screen could not be captured: ${error instanceof Error ? error.message.replace(/[.\s]+$/, '') : 'it was cancelled'}.`);
    }
  }

  async function turnIntoSteps(file: AttachedFile) {
    if (!who.model || !file.text || planning) return;
    setPlanning(true);
    setPlanProblem('');
    const built = await buildPlan(who.model.id, { name: file.name === 'Pasted text' ? '' : file.name, text: file.text });
    setPlanning(false);
    if (!built.ok) return setPlanProblem(built.message);
    // An open assignment takes the steps itself; any other brief becomes the open lesson.
    const target = detail?.open ? detail.id : OPEN_SESSION;
    if (!savePlan(target, built.plan)) setNotice('These steps could not be saved on this Mac, so they will not be here after you close Typestead.');
    setAnnounce(planNote(built.plan));
    setPlanTick((n) => n + 1);
    if (target === selected) setReloadDetail((n) => n + 1);
    else setSelected(target);
  }

  function clearSteps() {
    if (!detail) return;
    clearPlan(detail.id);
    setPlanTick((n) => n + 1);
    setReloadDetail((n) => n + 1);
  }

  // The lesson and the check panels do not change while an answer streams: they are made once per
  // change of what they show, not on every frame of words. Their callbacks reach the current code.
  const handlers = useRef({ toggleDone, send });
  handlers.current = { toggleDone, send };
  const lesson = useMemo(
    () => detail && <AssignmentDetail assignment={detail} onMac={onMac} done={done} current={current} onToggleDone={(title) => handlers.current.toggleDone(title)} onCurrent={moveTo} />,
    [detail, onMac, done, current, moveTo],
  );
  const checks = useMemo(
    () =>
      detail && (
        <>
          <WorkCheckPanel assignment={detail} current={current} done={done} onRunning={setChecking} />
          <FileCheckPanel assignment={detail} onAsk={(about) => void handlers.current.send(true, about)} />
          <InDesignPanel includeState={includeState} onIncludeState={setIncludeState} illustrator={detail.workplace === 'indesign-or-illustrator'} />
        </>
      ),
    [detail, current, done, includeState],
  );

  const { speak, stopSpeaking } = useReadAloud();
  const conversationDrop = useFileDrop((files) => void addFiles(files));
  const place = () => ({ step: detail?.steps[current]?.title ?? '', done });
  const plan: Plan | null = detail?.open ? loadPlan(detail.id) : null;

  if (!classId) {
    return (
      <div className="mentor" role="dialog" aria-modal="true" aria-label="the mentor">
        <header className="mentor-head">
          <span className="label">typestead · mentor</span>
          <span className="spacer" />
          <button type="button" className="btn-quiet" onClick={onClose}>close</button>
        </header>
        <ClassPicker onPick={chooseClass} />
      </div>
    );
  }

  return (
    <div className="mentor" role="dialog" aria-modal="true" aria-label="the mentor">
      <header className="mentor-head">
        <h1 className="display-italic">mentor<span className="coral">.</span></h1>
        <label className="label">
          class{' '}
          <select aria-label="your class" value={classId} onChange={(e) => chooseClass(e.target.value as ClassId)}>
            <option value="ty110">TY 110 Typography 1</option>
            <option value="dt120">DT 120 Design Technologies</option>
            <option value="other">Another class</option>
          </select>
        </label>
        <span className="mentor-status" role="status" aria-live="polite">{conversation.status || announce}</span>
        <span className="spacer" />
        <button type="button" className="btn-quiet" onClick={onClose}>close</button>
      </header>
      <div className="mentor-body">
        <nav className="mentor-col" aria-label="assignments">
          {listError && (
            <div className="mentor-problem" role="alert">
              <p>{listError}</p>
              <button type="button" className="btn" onClick={() => setReloadList((n) => n + 1)}>retry</button>
            </div>
          )}
          {!list && !listError && <p className="mentor-muted">Loading your assignments…</p>}
          <ul className="mentor-list">
            {shown?.map((a) => (
              <li key={a.id}>
                <button type="button" aria-current={a.id === selected} onClick={() => setSelected(a.id)}>
                  {a.title}
                  <br />
                  <span className="muted">{[a.module, a.due].filter(Boolean).join(' · ')}</span>
                  {!a.ready && a.missing && <span className="muted" style={{ display: 'block' }}>{a.missing}</span>}
                </button>
              </li>
            ))}
          </ul>
        </nav>
        <main className="mentor-col">
          {detailError && (
            <div className="mentor-problem" role="alert">
              <p>{detailError}</p>
              <button type="button" className="btn" onClick={() => setReloadDetail((n) => n + 1)}>retry</button>
            </div>
          )}
          {detail?.open && !plan && <p className="mentor-card">Drop your assignment's brief on the conversation (a PDF or a document). Typestead can then turn it into steps for you.</p>}
          {plan && (
            <div className="mentor-card" data-testid="plan-note">
              <p>{planNote(plan)}</p>
              <button type="button" className="btn-quiet" onClick={clearSteps}>clear these steps</button>
            </div>
          )}
          {lesson}
        </main>
        <aside className="mentor-col" aria-label="conversation and checks">
          {detail && (
            <>
              <div className="mentor-convo" data-testid="conversation-drop" {...conversationDrop}>
                <div className="mentor-row">
                  <button type="button" className="btn-quiet" disabled={busy || !conversation.turns.length} onClick={() => conversation.startNew(place())}>new conversation</button>
                  <label className="mentor-switch">
                    <input type="checkbox" checked={readAloud} onChange={(e) => {
                      setReadAloud(e.target.checked);
                      setReadAloudState(e.target.checked);
                      if (!e.target.checked) stopSpeaking();
                    }} /> read answers aloud
                  </label>
                </div>
                <ArchivePanel archive={conversation.archive} disabled={busy} onOpen={(id) => conversation.openArchived(id, place())} />
                <Conversation turns={conversation.turns} steps={detail.steps} />
                {conversation.saveProblem && <p role="alert">{conversation.saveProblem}</p>}
                <ModelBar m={who} streaming={conversation.streaming} />
                <Attachments
                  files={conversation.files}
                  reading={reading}
                  picture={picture}
                  marking={marking}
                  planning={planning}
                  planProblem={planProblem}
                  canPlan={who.canAsk}
                  onFiles={(f) => void addFiles(f)}
                  onDetach={conversation.detach}
                  onStopReading={() => readStop.current?.abort()}
                  onCapture={() => void capture()}
                  onDropPicture={() => setPicture(null)}
                  onMarking={(on) => {
                    setMarking(on);
                    setMarkingState(on);
                  }}
                  onPlan={(f) => void turnIntoSteps(f)}
                />
                {held && (
                  <div className="mentor-card" role="alert" data-testid="held-question">
                    <p>{held.name} looks like a file for {held.other.title}, not for {detail.title}. Your question is waiting: switch to {held.other.title} and ask there, or ask here anyway.</p>
                    <div className="mentor-row">
                      <button type="button" className="btn btn-ink" onClick={() => switchTo(held)}>switch to {held.other.title}</button>
                      <button type="button" className="btn" onClick={() => void send(true)}>ask here anyway</button>
                    </div>
                  </div>
                )}
                {notice && <p role="status">{notice}</p>}
                <div className="mentor-composer">
                  <textarea
                    aria-label="your question"
                    placeholder="Ask the guide and the mentor"
                    value={question}
                    onChange={(e) => setQuestion(e.target.value)}
                    onPaste={(e) => {
                      const pictures = Array.from(e.clipboardData.files).filter((f) => f.type.startsWith('image/'));
                      if (pictures.length) {
                        e.preventDefault();
                        void addFiles(pictures);
                        return;
                      }
                      // A long paste is a brief, not a question: it goes with the question as a file.
                      const pasted = e.clipboardData.getData('text/plain');
                      if (pasted.length >= MIN_BRIEF_CHARS) {
                        e.preventDefault();
                        conversation.attach(pastedText(pasted));
                      }
                    }}
                    onKeyDown={(e) => {
                      if (e.key === 'Enter' && !e.shiftKey) {
                        e.preventDefault();
                        void send();
                      }
                    }}
                  />
                  <div className="mentor-row">
                    {busy ? (
                      <button type="button" className="btn" onClick={conversation.stop}>stop</button>
                    ) : (
                      <button type="button" className="btn btn-ink" disabled={!question.trim() || !who.canAsk || checking} onClick={() => void send()}>ask</button>
                    )}
                  </div>
                </div>
              </div>
              {checks}
            </>
          )}
        </aside>
      </div>
    </div>
  );
}
