// Page-wide operations the app frame offers to every surface inside it.
import { createContext, useContext } from 'react';
import type { TuningHints, UiFont } from '../library/uiFont';
import type { Recommendation } from './surfaces';

export interface FrameApi {
  picked: UiFont | null;
  pickTypeface(font: UiFont, hints?: TuningHints | null, recommendations?: readonly Recommendation[]): void;
  requestTypeface(): void;
  showToast(text: string, durationMs?: number): void;
  openLibrary(): void;
  openVision(): void;
}

const noop = () => {};

export const FrameContext = createContext<FrameApi>({
  picked: null,
  pickTypeface: noop,
  requestTypeface: noop,
  showToast: noop,
  openLibrary: noop,
  openVision: noop,
});

export function useFrame(): FrameApi {
  return useContext(FrameContext);
}
