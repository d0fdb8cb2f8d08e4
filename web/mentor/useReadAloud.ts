// Reads a finished answer aloud, the guide first and then the mentor, with the voice the Learn
// primers use; a new answer or switching it off stops the one being read.
import { useCallback, useEffect, useRef } from 'react';
import { speakSentences, speechEngine, type Speaking } from '../learn/speaker';
import { splitSentences } from '../learn/readAloudRules';
import type { ReplyTurn } from './turns';

/** The sentences of an answer, in the order they are read: the done voices, guide first. */
export function sentencesOf(reply: ReplyTurn): string[] {
  return (['guide', 'mentor'] as const).filter((v) => reply[v].status === 'done').flatMap((v) => splitSentences(reply[v].text.replace(/\*\*|__|`/g, '')));
}

export function useReadAloud() {
  const speaking = useRef<Speaking | null>(null);
  const stopSpeaking = useCallback(() => {
    speaking.current?.stop();
    speaking.current = null;
  }, []);
  const speak = useCallback(
    (reply: ReplyTurn) => {
      stopSpeaking();
      const synth = speechEngine();
      const sentences = sentencesOf(reply);
      if (!synth || !sentences.length) return;
      const done = () => (speaking.current = null);
      speaking.current = speakSentences(synth, sentences, { onSentence() {}, onDone: done, onError: done });
    },
    [stopSpeaking],
  );
  useEffect(() => stopSpeaking, [stopSpeaking]);
  return { speak, stopSpeaking };
}
