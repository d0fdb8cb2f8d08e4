// Speaks a list of sentences one after another with the page's speech synthesis. A stop asked for by
// the reader is not an error; a voice that gives up half-way is.
import { pickVoice, pronounce } from './readAloudRules';

export const VOICE_WAIT_MS = 1500;

export interface SpeakHandlers {
  onSentence(index: number): void;
  onDone(): void;
  onError(): void;
}

export interface Speaking {
  stop(): void;
}

/** The page's speech synthesis, or null when the browser has none. */
export function speechEngine(): SpeechSynthesis | null {
  return typeof window !== 'undefined' && 'speechSynthesis' in window && typeof SpeechSynthesisUtterance === 'function'
    ? window.speechSynthesis
    : null;
}

/** The voices, waiting up to 1.5 s for them to be listed (some engines list them late). */
export function waitForVoices(synth: SpeechSynthesis, waitMs = VOICE_WAIT_MS): Promise<SpeechSynthesisVoice[]> {
  const now = synth.getVoices();
  if (now.length > 0) return Promise.resolve(now);
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      synth.removeEventListener?.('voiceschanged', done);
      resolve(synth.getVoices());
    };
    const timer = setTimeout(done, waitMs);
    synth.addEventListener?.('voiceschanged', done);
  });
}

export function speakSentences(synth: SpeechSynthesis, sentences: readonly string[], handlers: SpeakHandlers): Speaking {
  let stopped = false;
  let index = 0;
  const speakNext = (voice: SpeechSynthesisVoice | null) => {
    if (stopped) return;
    if (index >= sentences.length) {
      handlers.onDone();
      return;
    }
    handlers.onSentence(index);
    const utterance = new SpeechSynthesisUtterance(pronounce(sentences[index]));
    if (voice) {
      utterance.voice = voice;
      utterance.lang = voice.lang;
    }
    utterance.onend = () => {
      index++;
      speakNext(voice);
    };
    utterance.onerror = () => {
      if (stopped) return;
      stopped = true;
      handlers.onError();
    };
    synth.speak(utterance);
  };
  void waitForVoices(synth).then((voices) => speakNext(pickVoice(voices)));
  return {
    stop() {
      stopped = true;
      synth.cancel();
    },
  };
}
