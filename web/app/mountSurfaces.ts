// Every surface of the page registers itself into the frame's slots from here: one import per
// surface module. A slot without a registration shows that its surface is not in this build.
import { FontsList } from '../library/FontsList';
import { registerRecipes } from '../recipes/registerRecipes';
import { DefaultStage } from './DefaultStage';
import { registerSurface } from './surfaces';

registerSurface('stage', DefaultStage);
registerSurface('fontsList', FontsList);
registerRecipes();
