// The thread: the student's questions and, beside each other, the guide's and the mentor's answers.
import type { Step } from './assignments';
import { VOICES, type ReplyTurn, type Turn, type Voice } from './turns';

const VOICE_TITLES = { guide: 'the guide', mentor: 'the mentor' } as const;

function VoiceView({ name, voice, step }: { name: 'guide' | 'mentor'; voice: Voice; step: Step | undefined }) {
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
}

export function Conversation({ turns, steps }: { turns: readonly Turn[]; steps: readonly Step[] }) {
  let lastStep = -1;
  return (
    <div className="mentor-thread" aria-label="conversation">
      {turns.map((t) => {
        if (t.role === 'student') {
          lastStep = t.step;
          return <div key={t.id} className="mentor-turn-student" data-turn="student">{t.text}</div>;
        }
        const reply = t as ReplyTurn;
        return (
          <div key={t.id} className="mentor-voices" data-turn="reply">
            {VOICES.map((v) => <VoiceView key={v} name={v} voice={reply[v]} step={steps[lastStep]} />)}
          </div>
        );
      })}
    </div>
  );
}
