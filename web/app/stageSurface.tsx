// The stage as the frame first shows it: before a face is picked it is its empty state, which the
// entry carries; its working parts (tuning, kerning, exports, installing) are code of their own,
// fetched once the frame has been painted, well before the first pick can need them.
import { lazy, Suspense, useEffect } from 'react';
import { StageEmpty } from '../stage/StageEmpty';
import '../stage/stage.css';
import { afterFirstPaint } from './firstPaint';
import type { StageProps } from './surfaces';

const loadStage = () => import('../stage/Stage').then((module) => ({ default: module.Stage }));
const WorkingStage = lazy(loadStage);

export function StageSurface(props: StageProps) {
  // Asked from the first render, not as this module loads: the entry holds work back only once its
  // modules have run.
  useEffect(() => afterFirstPaint(() => void loadStage()), []);
  if (!props.font) return <StageEmpty />;
  return (
    <Suspense fallback={<StageEmpty />}>
      <WorkingStage {...props} />
    </Suspense>
  );
}
