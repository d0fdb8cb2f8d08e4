// A catalogue face for a primer, with its state kept current for the component that shows it.
import { useEffect, useState } from 'react';
import { loadWebFace, type WebFace, type WebFaceState } from './webFace';

export function useWebFace(family: string, variant = '400', fallback = 'serif'): { face: WebFace; state: WebFaceState } {
  const face = loadWebFace(family, variant, fallback);
  const [settled, setSettled] = useState<{ face: WebFace; state: WebFaceState } | null>(null);
  useEffect(() => {
    let current = true;
    void face.ready.then((state) => current && setSettled({ face, state }));
    return () => {
      current = false;
    };
  }, [face]);
  return { face, state: settled?.face === face ? settled.state : 'loading' };
}
