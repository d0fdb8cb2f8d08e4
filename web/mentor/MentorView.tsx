// The mentor: the student's class and its assignments, the chosen one's brief and steps, and the
// conversation with the guide and the mentor, with the checks beside it.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { OverlayProps } from '../app/surfaces';
import { AssignmentDetail } from './AssignmentDetail';
import { approvedOnMac, type OnMac } from './approvedOnMac';
import { loadAssignment, loadAssignments, pickAssignment, type Assignment, type AssignmentSummary } from './assignments';
import { ClassPicker } from './ClassPicker';
import { classLabel, startingClass, storeClass, type ClassId } from './classes';
import { Conversation } from './Conversation';
import { FileCheckPanel } from './FileCheckPanel';
import { InDesignPanel } from './InDesignPanel';
import { ModelBar } from './ModelBar';
import { loadCurrentStep, loadDone, saveCurrentStep, saveDone } from './steps';
import { readJson, writeJson } from './store';
import { useConversation } from './useConversation';
import { useMentorModel } from './useMentorModel';
import { WorkCheckPanel } from './WorkCheckPanel';
import './mentor.css';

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

  useEffect(() => {
    if (!classId) return;
    const controller = new AbortController();
    setList(null);
    setListError('');
    void loadAssignments(classId, controller.signal).then((r) => {
      if (controller.signal.aborted) return;
      if (!r.ok) return setListError(r.message);
      setList(r.value);
      setSelected((s) => pickAssignment(r.value, s));
    });
    return () => controller.abort();
  }, [classId, reloadList]);

  useEffect(() => {
    if (!selected) return;
    writeJson(LAST_KEY, selected);
    const controller = new AbortController();
    setDetail(null);
    setDetailError('');
    void loadAssignment(selected, controller.signal).then((r) => {
      if (controller.signal.aborted) return;
      if (!r.ok) return setDetailError(r.message);
      const d = loadDone(r.value.id, r.value);
      setDone(d);
      setCurrent(loadCurrentStep(r.value.id, r.value, d));
      setDetail(r.value);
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

  function send() {
    if (!detail || !question.trim() || conversation.streaming || checking) return;
    if (!who.canAsk || !who.model) return;
    void conversation.ask(question, { model: who.model.id, stepIndex: current, includeState, onMac }).then((reply) => {
      // A failure changes what the engine knows of the model; so may a success after one.
      const failed = reply && (reply.guide.status === 'failed' || reply.mentor.status === 'failed');
      if (failed || who.failedRecently) void who.settings.reloadStatus();
    });
    setQuestion('');
  }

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
          {list && list.length === 0 && classId === 'other' && <p>Drop your assignment's brief on the conversation (a PDF or a document). Typestead can then turn it into steps for you.</p>}
          <ul className="mentor-list">
            {list?.map((a) => (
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
          {detail && <AssignmentDetail assignment={detail} onMac={onMac} done={done} current={current} onToggleDone={toggleDone} onCurrent={moveTo} />}
        </main>
        <aside className="mentor-col" aria-label="conversation and checks">
          {detail && (
            <>
              <Conversation turns={conversation.turns} steps={detail.steps} />
              {conversation.saveProblem && <p role="alert">{conversation.saveProblem}</p>}
              <ModelBar m={who} streaming={conversation.streaming} />
              <div className="mentor-composer">
                <textarea
                  aria-label="your question"
                  placeholder="Ask the guide and the mentor"
                  value={question}
                  onChange={(e) => setQuestion(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === 'Enter' && !e.shiftKey) {
                      e.preventDefault();
                      send();
                    }
                  }}
                />
                <div className="mentor-row">
                  {conversation.streaming ? (
                    <button type="button" className="btn" onClick={conversation.stop}>stop</button>
                  ) : (
                    <button type="button" className="btn btn-ink" disabled={!question.trim() || !who.canAsk || checking} onClick={send}>ask</button>
                  )}
                </div>
              </div>
              <WorkCheckPanel assignment={detail} current={current} done={done} onRunning={setChecking} />
              <FileCheckPanel assignment={detail} />
              <InDesignPanel includeState={includeState} onIncludeState={setIncludeState} illustrator={detail.workplace === 'indesign-or-illustrator'} />
            </>
          )}
        </aside>
      </div>
    </div>
  );
}
