// Reading a real typeface: its letters, kerning, measurement and licence.
export { readTypeface, readLicence, fontPolygons, TypefaceReadError, type SourceTypeface, type SourceLetter } from './readTypeface';
export { characterOfName, declaresSymbols, looksLikeLetters, namedAsOther } from './letterShapes';
export { measureTypeface, measurementSummary, type MeasureHints, type PolygonsOf } from './measure';
export { gposKerning } from './gposKern';
export { licenceGate, licenceKind, licenceForDisplay, reservedNames, type GateResult, type LicenceKind, type SourceLicence } from './licence';
export { measureFont, parseTypefaceBytes, readTypefaceBytes, type ReadOutcome } from './fromBytes';
