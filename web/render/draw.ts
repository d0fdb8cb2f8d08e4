// Which drawing makes which composition; shared by the page and the render worker.
import type { Ctx } from './canvas';
import type { CompositionInput, CompositionKind } from './composition';
import { drawPoster } from './poster';
import { drawScreen } from './screen';
import { drawSpread } from './spread';

export const DRAW: Record<CompositionKind, (ctx: Ctx, input: CompositionInput) => void> = {
  poster: drawPoster,
  spread: drawSpread,
  screen: drawScreen,
};
