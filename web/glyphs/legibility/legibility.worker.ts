// Measures letters for the legibility report; letters that cannot be measured answer with none.
import { measureLetters, type MeasureAnswer, type MeasureRequest } from './legibilityWork';

self.onmessage = (event: MessageEvent<MeasureRequest>) => {
  let answer: MeasureAnswer;
  try {
    answer = measureLetters(event.data);
  } catch (error) {
    console.error('[legibility] measuring failed:', error);
    answer = { id: event.data.id, e: null, t: null };
  }
  (self as unknown as Worker).postMessage(answer);
};
