// The nine dials of the letter engine and the named styles, as the design assistant speaks of them.
export const DIALS = {
  xHeight: { min: 0.42, max: 0.82, def: 0.58 },
  weight: { min: 0.035, max: 0.24, def: 0.1 },
  contrast: { min: 1, max: 10, def: 1.35 },
  penAngle: { min: 0, max: 45, def: 18 },
  width: { min: 0.65, max: 1.4, def: 1 },
  roundness: { min: 0, max: 1, def: 0.78 },
  slant: { min: 0, max: 22, def: 0 },
  aperture: { min: 0, max: 1, def: 0.7 },
  serifSize: { min: 0, max: 1, def: 0.5 },
};
export const AXES = new Set([...Object.keys(DIALS), 'terminal', 'preset']);
export const TERMINALS = ['flat', 'round', 'serif', 'slab'];
export const PRESETS = ['humanist-sans', 'geometric-sans', 'grotesque', 'old-style-serif', 'modern-serif', 'slab-serif', 'display', 'rounded', 'italic'];

// Words that name a style outright. Mood words ("warm", "modern") are not here: they ask for a
// direction, not for a whole preset.
export const STYLE_NAMES = [
  [/\b(didone|bodoni|didot)\b/, 'modern-serif'],
  [/\b(garamond|caslon|jenson|old[- ]?style|garalde)\b/, 'old-style-serif'],
  [/\b(futura|avenir|geometric sans|bauhaus)\b/, 'geometric-sans'],
  [/\b(helvetica|akzidenz|grotesk|grotesque|swiss)\b/, 'grotesque'],
  [/\b(frutiger|gill sans|verdana|humanist)\b/, 'humanist-sans'],
  [/\b(slab|egyptian|rockwell|clarendon)\b/, 'slab-serif'],
];
