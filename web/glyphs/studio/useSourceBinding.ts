// Reads the bound library font when the editor opens on it (in a worker, with a way to stop), and
// for a variable face asks for its own drawn weight 160 ms after the weight dial settles. Answers
// for an earlier font or an earlier weight land nowhere.
import { useEffect, useRef, useState } from 'react';
import type { UiFont } from '../../library/uiFont';
import { supportedLetters } from '../letters';
import type { SourceBinding } from '../reading/binding';
import { sourceStem } from '../reading/drawnWeights';
import { ReadingWork, type ReadingResponse } from '../reading/readingWork';
import { WeightWork } from '../reading/weightWork';

export const DRAWN_WEIGHT_DELAY_MS = 160;

export type ReadAnswer = Extract<ReadingResponse, { ok: true }>;

export type SourceReading =
  | { state: 'none' }
  | { state: 'reading' }
  | { state: 'failed'; reason: string }
  | { state: 'ready'; answer: ReadAnswer };

export interface SourceEvents {
  onReady?(answer: ReadAnswer): void;
  onFailed?(reason: string): void;
}

async function bytesOf(font: UiFont): Promise<ArrayBuffer> {
  if (font.loadBytes) return font.loadBytes();
  if (font.loadBlob) return (await font.loadBlob()).arrayBuffer();
  throw new Error(`${font.family}'s file cannot be read here`);
}

export function useSourceBinding(font: UiFont | null, weight: number, events: SourceEvents = {}) {
  const [reading, setReading] = useState<SourceReading>({ state: 'none' });
  const [binding, setBinding] = useState<SourceBinding | null>(null);
  const [readingWeights, setReadingWeights] = useState(false);
  const readWork = useRef<ReadingWork | null>(null);
  const weightWork = useRef<WeightWork | null>(null);
  const eventsNow = useRef(events);
  eventsNow.current = events;
  const generation = useRef(0);
  const asked = useRef(0);

  const stop = () => {
    generation.current++;
    readWork.current?.stop();
    weightWork.current?.stop();
  };

  const read = async () => {
    stop();
    const mine = generation.current;
    setBinding(null);
    setReadingWeights(false);
    if (!font || (!font.loadBlob && !font.loadBytes)) {
      setReading({ state: 'none' });
      return;
    }
    setReading({ state: 'reading' });
    let bytes: ArrayBuffer;
    try {
      bytes = await bytesOf(font);
    } catch (error) {
      if (mine !== generation.current) return;
      const reason = error instanceof Error ? error.message : String(error);
      setReading({ state: 'failed', reason });
      eventsNow.current.onFailed?.(reason);
      return;
    }
    if (mine !== generation.current) return;
    readWork.current ??= new ReadingWork();
    const answer = await readWork.current.read({ bytes, family: font.family, classification: null, letters: supportedLetters() });
    if (!answer || mine !== generation.current) return;
    if (!answer.ok) {
      setReading({ state: 'failed', reason: answer.reason });
      eventsNow.current.onFailed?.(answer.reason);
      return;
    }
    const variable = !!answer.source.wghtAxis && sourceStem(answer.source) !== null;
    setReading({ state: 'ready', answer });
    setBinding({ font: answer.source, seed: answer.seed, variable });
    eventsNow.current.onReady?.(answer);
    if (variable) {
      try {
        const again = await bytesOf(font);
        if (mine !== generation.current) return;
        weightWork.current ??= new WeightWork();
        weightWork.current.open(again, answer.source, supportedLetters());
      } catch {
        if (mine === generation.current) setBinding((b) => (b ? { ...b, variable: false } : b));
      }
    }
  };

  useEffect(() => {
    void read();
    return stop;
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [font?.id]);
  useEffect(
    () => () => {
      readWork.current?.stop();
      weightWork.current?.stop();
    },
    [],
  );

  /* Drawn weights: asked for once the dial rests, dropped back at the seed. */
  const seedWeight = binding?.seed.weight;
  const variable = binding?.variable ?? false;
  useEffect(() => {
    const ask = ++asked.current;
    if (seedWeight === undefined || !variable) return;
    if (Math.abs(weight - seedWeight) <= 1e-6) {
      setReadingWeights(false);
      setBinding((b) => (b?.drawn ? { font: b.font, seed: b.seed, variable: b.variable } : b));
      return;
    }
    const mine = generation.current;
    const timer = setTimeout(async () => {
      setReadingWeights(true);
      const answer = await weightWork.current?.forStem(weight);
      if (mine !== generation.current || ask !== asked.current || answer === undefined) return;
      setReadingWeights(false);
      if (!answer) return;
      const { instance, beyond } = answer;
      setBinding((b) => {
        if (!b || b.drawn?.font === instance.font) return b;
        return { ...b, drawn: { font: instance.font, seed: { ...b.seed, weight: instance.stem }, wght: instance.wght, ...(beyond ? { beyond } : {}) } };
      });
    }, DRAWN_WEIGHT_DELAY_MS);
    return () => clearTimeout(timer);
  }, [weight, seedWeight, variable]);

  return {
    reading,
    binding,
    readingWeights,
    read: () => void read(),
    stop: () => {
      stop();
      setReading({ state: 'none' });
    },
  };
}
