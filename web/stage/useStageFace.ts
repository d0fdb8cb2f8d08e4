// The picked face's readiness, and the instance the stage measures against: both restart on every
// pick, and a result that arrives after the user moved on is dropped.
import { useEffect, useState } from 'react';
import { holdFace } from '../library/faceLru';
import { faceReadiness } from '../library/readiness';
import type { UiFont } from '../library/uiFont';
import { instanceFace } from './instances';
import { axesToInstance, type AxisMap } from './tuning';

export type Readiness = 'loading' | 'registered' | 'system' | 'missing';

export const INSTANCE_DELAY_MS = 300;

export function useReadiness(font: UiFont | null): Readiness {
  const [state, setState] = useState<{ id: string | null; readiness: Readiness }>({ id: null, readiness: 'loading' });
  useEffect(() => {
    if (!font) return;
    let current = true;
    const release = holdFace(font.id);
    setState({ id: font.id, readiness: 'loading' });
    faceReadiness(font)
      .then((r) => current && setState({ id: font.id, readiness: r }))
      .catch(() => current && setState({ id: font.id, readiness: 'missing' }));
    return () => {
      current = false;
      release();
    };
  }, [font]);
  return font && state.id === font.id ? state.readiness : 'loading';
}

/**
 * The family of the face pinned at the requested axes, 300 ms after they last changed; null while
 * there is nothing to pin or the face cannot be instanced.
 */
export function useInstancedFamily(font: UiFont | null, requested: AxisMap): string | null {
  const key = JSON.stringify(requested);
  const [result, setResult] = useState<{ for: string; family: string | null }>({ for: '', family: null });
  const want = font ? `${font.id}|${key}` : '';
  useEffect(() => {
    if (!font) return;
    const axes = axesToInstance(font, JSON.parse(key) as AxisMap);
    if (Object.keys(axes).length === 0) {
      setResult({ for: want, family: null });
      return;
    }
    let current = true;
    let release = () => {};
    const timer = setTimeout(() => {
      instanceFace(font, axes).then((face) => {
        if (!current) return;
        if (face) release = holdFace(face.family);
        setResult({ for: want, family: face?.family ?? null });
      });
    }, INSTANCE_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
      release();
    };
  }, [font, key, want]);
  // A stale instance describes other axes: until the new one lands there is none, rather than a wrong one.
  return result.for === want ? result.family : null;
}
