// Defining moments: a strip of twelve moments; each sets its sample word in a face of its time,
// letter by letter, and can be read aloud with its sentences lighting up as they are spoken.
import { useMemo, useState } from 'react';
import { MOMENTS, momentsSummary, type Moment } from './moments';
import { ReadAloud } from './ReadAloud';
import { splitSentences } from './readAloudRules';
import { useWebFace } from './useWebFace';

const LETTER_DELAY_MS = 70;

function Sample({ moment }: { moment: Moment }) {
  const { face, state } = useWebFace(moment.face.family, moment.face.variant ?? '400', moment.face.fallback);
  return (
    <p
      className={`learn-specimen moment-sample anim-${moment.animation}`}
      data-face-state={state}
      style={{ fontFamily: state === 'failed' ? moment.face.fallback : face.css, fontStyle: moment.italic ? 'italic' : 'normal' }}
      aria-label={moment.sample}
    >
      {Array.from(moment.sample).map((ch, i) => (
        <span key={`${moment.id}-${i}`} aria-hidden="true" style={{ animationDelay: `${i * LETTER_DELAY_MS}ms` }}>
          {ch}
        </span>
      ))}
    </p>
  );
}

/** The moment's parts as sentences, numbered in reading order. */
function useSentences(moment: Moment) {
  return useMemo(() => {
    let n = 0;
    const parts = [`${moment.title}.`, ...moment.body, moment.truth].map((part) =>
      splitSentences(part).map((text) => ({ text, index: n++ })),
    );
    return { title: parts[0], body: parts.slice(1, -1), truth: parts[parts.length - 1], text: parts.flat().map((s) => s.text).join(' ') };
  }, [moment]);
}

export function HistoryPrimer() {
  const [id, setId] = useState(MOMENTS[0].id);
  const [spoken, setSpoken] = useState<number | null>(null);
  const moment = MOMENTS.find((m) => m.id === id) ?? MOMENTS[0];
  const sentences = useSentences(moment);
  const lit = (index: number) => (index === spoken ? 'sentence is-spoken' : 'sentence');
  return (
    <div>
      <p className="label">{momentsSummary()}</p>
      <div className="moment-strip" role="tablist" aria-label="moments">
        {MOMENTS.map((m) => (
          <button key={m.id} type="button" role="tab" aria-selected={m.id === id} className="learn-tab" onClick={() => setId(m.id)}>
            {m.year}
          </button>
        ))}
      </div>
      <article className="moment" data-moment={moment.id}>
        <p className="label">
          {moment.year} · {moment.place} · {moment.kicker}
        </p>
        <h2 className="moment-title">
          {sentences.title.map((s) => (
            <span key={s.index} className={lit(s.index)}>
              {moment.title}
            </span>
          ))}
        </h2>
        <Sample moment={moment} />
        <p className="label">the article, read to you · sentences light up as they go</p>
        <ReadAloud text={sentences.text} onSentence={setSpoken} />
        {sentences.body.map((paragraph, i) => (
          <p key={i} className="reading-paragraph">
            {paragraph.map((s) => (
              <span key={s.index} className={lit(s.index)}>
                {s.text}{' '}
              </span>
            ))}
          </p>
        ))}
        <p className="moment-truth">
          {sentences.truth.map((s) => (
            <span key={s.index} className={lit(s.index)}>
              {s.text}{' '}
            </span>
          ))}
        </p>
      </article>
    </div>
  );
}
