// The thread: the student's questions and, beside each other, the guide's and the mentor's answers.
// Each turn and voice is memoised, so while an answer streams only its own voices paint again.
import { memo } from 'react';
import type { Step } from './assignments';
import { VOICES, type MarkSet, type ReplyTurn, type StudentTurn, type Turn, type Voice } from './turns';

const VOICE_TITLES = { guide: 'the guide', mentor: 'the mentor' } as const;

const VoiceView = memo(function VoiceView({ name, voice, step }: { name: 'guide' | 'mentor'; voice: Voice; step: Step | undefined }) {
  const authoring = voice.replaced === 'authoring' && !voice.text.trim();
  return (
    <div className="mentor-voice" data-voice={name} data-status={voice.status} aria-label={VOICE_TITLES[name]}>
      <p className="label">{VOICE_TITLES[name]}{voice.status === 'streaming' ? ' · answering…' : ''}</p>
      {authoring && step ? (
        <ol>{step.how.map((h, i) => <li key={i}>{h}</li>)}</ol>
      ) : (
        <div className="mentor-voice-text">{voice.text}</div>
      )}
      {voice.menuChecks?.filter((m) => !m.found).map((m, i) => (
        <p key={i} className="mentor-muted">
          "{m.cited}" is not a menu Typestead knows in InDesign.{m.suggestion && ` Did the guide mean "${m.suggestion}"?`}{' '}
          {m.lookup && /^https:\/\//.test(m.lookup) && <a href={m.lookup} target="_blank" rel="noreferrer">look it up</a>}
        </p>
      ))}
      {voice.keys === 'windows' && <p className="mentor-muted">Some keys here are written for Windows: on a Mac, Ctrl is Cmd and Alt is Option.</p>}
      {voice.status === 'failed' && voice.error && <p className="mentor-voice-error">{voice.error.message}</p>}
    </div>
  );
});

function MarkedPicture({ marked }: { marked: MarkSet }) {
  return (
    <figure className="mentor-marked" data-testid="marked-picture" data-status={marked.status}>
      {marked.image && (
        <div className="mentor-marked-frame">
          <img src={marked.image} alt="your screenshot, marked" />
          {marked.marks.map((m) => (
            <span key={`${m.n}-${m.x}-${m.y}`} className="mentor-mark" data-testid="mark" style={{ left: `${m.x * 100}%`, top: `${m.y * 100}%` }} title={m.label}>
              {m.n}
            </span>
          ))}
        </div>
      )}
      <figcaption className="mentor-muted">
        {marked.status === 'marking' ? 'Marking your picture…' : marked.marks.map((m) => `${m.n}. ${m.label}`).join(' · ')}
        {marked.note && <span> {marked.note}</span>}
      </figcaption>
    </figure>
  );
}

const StudentRow = memo(function StudentRow({ turn }: { turn: StudentTurn }) {
  const withIt = [turn.image && 'your screenshot', turn.readState && 'your open document', ...(turn.files ?? [])].filter(Boolean);
  return (
    <div className="mentor-turn-student" data-turn="student">
      {turn.text}
      {withIt.length > 0 && <span className="mentor-muted" style={{ display: 'block' }}>with {withIt.join(', ')}</span>}
    </div>
  );
});

const ReplyRow = memo(function ReplyRow({ reply, step }: { reply: ReplyTurn; step: Step | undefined }) {
  return (
    <div className="mentor-reply" data-turn="reply">
      <div className="mentor-voices">
        {VOICES.map((v) => <VoiceView key={v} name={v} voice={reply[v]} step={step} />)}
      </div>
      {reply.marked && <MarkedPicture marked={reply.marked} />}
    </div>
  );
});

export function Conversation({ turns, steps }: { turns: readonly Turn[]; steps: readonly Step[] }) {
  let lastStep = -1;
  return (
    <div className="mentor-thread" aria-label="conversation">
      {turns.map((t) => {
        if (t.role === 'student') {
          lastStep = t.step;
          return <StudentRow key={t.id} turn={t} />;
        }
        return <ReplyRow key={t.id} reply={t} step={steps[lastStep]} />;
      })}
    </div>
  );
}
