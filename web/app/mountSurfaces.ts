// Every surface of the page registers itself into the frame's slots from here: one import per
// surface module. A slot without a registration shows that its surface is not in this build.
import { registerRecipes } from '../recipes/registerRecipes';
import { installChatInbox } from '../vision/chatInbox';
import { registerLazySurface, registerSurface } from './surfaces';
import { StageSurface } from './stageSurface';

registerSurface('stage', StageSurface);
// The fonts list shows in the library drawer, closed at start; its code loads after the first paint.
registerLazySurface('fontsList', () => import('../library/FontsList').then((m) => ({ default: m.FontsList })));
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
