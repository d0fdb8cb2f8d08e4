// Every surface of the page registers itself into the frame's slots from here: one import per
// surface module. A slot without a registration shows that its surface is not in this build.
import { FontsList } from '../library/FontsList';
import { registerRecipes } from '../recipes/registerRecipes';
import { installChatInbox } from '../vision/chatInbox';
import { registerLazySurface, registerSurface } from './surfaces';
import { Stage } from '../stage/Stage';

registerSurface('stage', Stage);
registerSurface('fontsList', FontsList);
registerLazySurface('gallery', () => import('../render/Gallery'));
registerRecipes();
// The mentor is the start screen but a large module: it loads when its slot first renders.
registerLazySurface('mentor', () => import('../mentor/MentorView'));
// Links and colours for the chat are kept from the start, before its code has loaded.
installChatInbox();
registerLazySurface('visionChat', () => import('../vision/VisionChat'));
// The glyph editor and its font build are fetched the first time the editor opens.
registerLazySurface('glyphStudio', () => import('../glyphs/studio/GlyphEditor'));
registerLazySurface('coachTour', () => import('../vision/CoachTour'));
registerLazySurface('colorLab', () => import('../colorlab/ColorLab'));
// The update banner checks only inside the shell; in a browser it renders nothing.
registerLazySurface('updateNotice', () => import('../mentor/update/UpdateNotice'));
registerLazySurface('editorial', () => import('../learn/EditorialColumn'));
registerLazySurface('learn', () => import('../learn/LearnOverlay'));
