/**
 * The studio's font build, loaded on demand: letters to a TrueType file, the sketch kit, and the
 * style a design's dials give.
 *
 * - `buildFontFromStudio(input)` → {bytes, filename, metadata, glyphCount, skipped, skipReasons}.
 * - `buildSketchedKit(input)` → {blob, bytes, filename, fontFilename, metadata, glyphCount, skipped}.
 * - `styleFromDials(params)` → weight class, italic angle and the style names, or null.
 */
export { buildFontFromStudio, type StudioBuildInput, type StudioBuildResult, type SkippedLetter } from './studioFont';
export { buildSketchedKit, SKETCH_KIND, type SketchKitInput, type SketchKitResult } from './sketchKit';
export { styleFromDials, fontSlug, type DialStyle } from './styleFromDials';
