// The live proof: the design built 280 ms after the last change and registered as a page font
// face "TypesteadStudioProof{n}"; the previous face is removed, and the last one when the editor
// closes. Builds run in the studio worker; a late build never replaces a newer face.
import { useEffect, useRef, useState } from 'react';
import type { StudioBuildInput } from '../build';
import { StaleWork, type StudioWork } from './studioWork';

export const PROOF_DELAY_MS = 280;
export const PROOF_FAMILY = 'Typestead Studio Proof';
let proofCounter = 0;

export interface ProofState {
  faceName: string | null;
  error: string | null;
  building: boolean;
}

export function useProofFace(work: StudioWork, input: StudioBuildInput | null): ProofState {
  const [state, setState] = useState<ProofState>({ faceName: null, error: null, building: false });
  const face = useRef<FontFace | null>(null);

  useEffect(() => {
    if (!input) return;
    const timer = setTimeout(() => {
      setState((s) => ({ ...s, building: true }));
      work
        .run('proof', 'font', { ...input, family: PROOF_FAMILY, style: 'Regular' })
        .then(async (result) => {
          const name = `TypesteadStudioProof${++proofCounter}`;
          const next = new FontFace(name, result.bytes.slice().buffer as ArrayBuffer);
          await next.load();
          document.fonts.add(next);
          if (face.current) document.fonts.delete(face.current);
          face.current = next;
          setState({ faceName: name, error: null, building: false });
        })
        .catch((error: unknown) => {
          if (error instanceof StaleWork) return;
          setState((s) => ({ ...s, error: error instanceof Error ? error.message : String(error), building: false }));
        });
    }, PROOF_DELAY_MS);
    return () => clearTimeout(timer);
  }, [work, input]);

  useEffect(
    () => () => {
      if (face.current) document.fonts.delete(face.current);
      face.current = null;
    },
    [],
  );
  return state;
}
