// The craft rules: read the student's words and turn them into dial moves without any model.
// They answer instantly, so they serve the fast pass and every time no model can.
import { STYLE_NAMES } from './dials.mjs';

const RULES = [
  { re: /\b(bolder|heavier|thicker|darker|more weight|fatter|beefier|stronger)\b/, moves: [['weight', 'up']], why: 'heavier stems darken the letter' },
  { re: /\b(lighter|thinner|finer|less weight|slimmer|airier)\b/, moves: [['weight', 'down']], why: 'thinner stems lighten the colour' },
  { re: /\b(wider|extended|broader|expanded)\b/, moves: [['width', 'up']], why: 'a wider body feels slower and more expensive' },
  { re: /\b(narrower|condensed|compressed|tighter fit)\b/, moves: [['width', 'down']], why: 'a narrower body fits more per line and feels urgent' },
  { re: /\b(taller x|bigger x|larger x|taller lowercase|raise the x|x-?height up|more x-?height)/, moves: [['xHeight', 'up']], why: 'a taller x-height reads bigger at small sizes' },
  { re: /\b(shorter x|smaller x|lower x|lower the x|less x-?height|x-?height down)/, moves: [['xHeight', 'down']], why: 'a shorter x-height gives ascenders room' },
  { re: /\b(more contrast|higher contrast|elegant|hairlines?|sharper|glamorous|fashion)\b/, moves: [['contrast', 'up']], why: 'more contrast brings the thin strokes down to hairlines' },
  { re: /\b(less contrast|lower contrast|monoline|even strokes?|sturdier)\b/, moves: [['contrast', 'down']], why: 'even strokes hold up small and on screens' },
  { re: /\b(rounder|softer|more circular|friendlier|bubbly)\b/, moves: [['roundness', 'up']], why: 'rounder curves feel friendly' },
  { re: /\b(squarer|more square|boxier|engineered|technical)\b/, moves: [['roundness', 'down']], why: 'squarer curves feel engineered' },
  { re: /\b(slant|lean|oblique|italic|slanted|tilt it)\b/, moves: [['slant', 'up']], why: 'a lean gives the voice of emphasis' },
  { re: /\b(upright|straighten|no slant|roman)\b/, moves: [['slant', 'set', 0]], why: 'upright letters stand still' },
  { re: /\b(more open|open up|open the apertures?|opener|clearer)\b/, moves: [['aperture', 'up']], why: 'open apertures keep c, e and s distinct' },
  { re: /\b(more closed|close the apertures?|tighter apertures?|closed)\b/, moves: [['aperture', 'down']], why: 'closed apertures feel tighter and more formal' },
  { re: /\b(warmer|warm|more human|calligraphic|handmade)\b/, moves: [['penAngle', 'up'], ['aperture', 'up']], why: 'a tilted stress and open apertures remember the hand' },
  { re: /\b(colder|cooler|cold|more rational|vertical stress)\b/, moves: [['penAngle', 'down']], why: 'an upright stress reads rational' },
  { re: /\b(longer serifs?|bigger serifs?|more serif)\b/, moves: [['serifSize', 'up']], why: 'longer serifs guide the eye along the line' },
  { re: /\b(shorter serifs?|smaller serifs?|less serif)\b/, moves: [['serifSize', 'down']], why: 'shorter serifs feel crisp' },
  { re: /\b(add serifs?|with serifs?|serifed)\b/, moves: [['terminal', 'set', 'serif']], why: 'serifs anchor letters to the line' },
  { re: /\b(sans|no serifs?|remove the serifs?|without serifs?)\b/, moves: [['terminal', 'set', 'flat']], why: 'plain terminals read clean and direct' },
  { re: /\b(rounded (ends|terminals)|round (ends|terminals)|soft ends)\b/, moves: [['terminal', 'set', 'round']], why: 'round ends soften every stroke' },
  { re: /\b(louder|punchier|poster|headline|display)\b/, moves: [['weight', 'up'], ['width', 'down']], why: 'heavier and narrower carries across a room' },
  { re: /\b(quieter|calmer|bookish|for reading|text face)\b/, moves: [['weight', 'down'], ['aperture', 'up']], why: 'a lighter, open letter disappears into reading' },
];

function intensity(text) {
  if (/\b(much|a lot|way|far|really|very|strongly|double|twice)\b/.test(text)) return 'strong';
  if (/\b(a bit|a little|a touch|a hair|a tad|slightly|barely|just)\b/.test(text)) return 'slight';
  return 'some';
}

export function namedStyle(text) {
  const t = text.toLowerCase();
  for (const [re, preset] of STYLE_NAMES) if (re.test(t)) return preset;
  return null;
}

export function looksLikeChat(text) {
  const t = text.trim().toLowerCase();
  return t.split(/\s+/).filter(Boolean).length < 2 || /^(hi|hello|hey|thanks|thank you|ok|okay|cool|nice|great|yes|no|lol)\b[\s!.]*$/.test(t);
}

export function rulesMoves(intent) {
  const text = String(intent ?? '').toLowerCase();
  const moves = [];
  const reasons = [];
  const preset = namedStyle(text);
  if (preset) {
    moves.push({ axis: 'preset', direction: 'set', amount: 'some', value: preset });
    reasons.push(`you named a style, so the dials take the ${preset.replace(/-/g, ' ')} shape`);
  }
  // Each clause carries its own intensity: "much bolder and a bit wider".
  for (const clause of text.split(/,|;|\band\b|\bbut\b/)) {
    const amount = intensity(clause);
    for (const rule of RULES) {
      if (!rule.re.test(clause)) continue;
      for (const [axis, direction, value] of rule.moves) {
        if (moves.some((m) => m.axis === axis)) continue;
        moves.push({ axis, direction, amount, value: value ?? null });
      }
      if (!reasons.includes(rule.why)) reasons.push(rule.why);
    }
  }
  const reason = reasons.length ? `${capitalise(reasons.slice(0, 2).join('; '))}.` : '';
  return { moves, reason, preset };
}

function capitalise(s) {
  return s.charAt(0).toUpperCase() + s.slice(1);
}
