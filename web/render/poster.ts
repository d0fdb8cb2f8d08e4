// The editorial poster: the recipe at display scale, read from across the room.
import { MONO_FACE, PALETTE, setFont, setTracking, UI_FACE, type Ctx } from './canvas';
import { clamp, COMPOSITION_SIZE, drawLines, faceFont, faceMeasure, type CompositionInput } from './composition';
import { fitText } from './fitText';
import { recipeSummary } from './summary';

/** The poster's own limits: loud, but never so tight or loose that the headline breaks. */
export function posterTuning(recipe: CompositionInput['recipe']) {
  return { tracking: clamp(recipe.tracking ?? 0, -0.06, 0.12), leading: clamp(recipe.leading ?? 1, 0.88, 1.12) };
}

export function posterInitial(headline: string, family: string): string {
  return (headline.match(/[\p{L}\p{N}]/u) ?? family.match(/[\p{L}\p{N}]/u) ?? ['A'])[0];
}

export function drawPoster(ctx: Ctx, r: CompositionInput): void {
  const { width, height } = COMPOSITION_SIZE;
  const { face } = r;
  const { tracking, leading } = posterTuning(r.recipe);
  const headline = r.headline || 'The shape of language.';
  ctx.fillStyle = PALETTE.paper;
  ctx.fillRect(0, 0, width, height);
  const card = { x: 64, y: 64, w: width - 128, h: height - 128 };
  ctx.fillStyle = PALETTE.warmPaper;
  ctx.fillRect(card.x, card.y, card.w, card.h);
  const inner = { x: card.x + 44, y: card.y + 44, w: card.w - 88 };

  // The huge initial, clipped to the card.
  ctx.save();
  ctx.beginPath();
  ctx.rect(card.x, card.y, card.w, card.h);
  ctx.clip();
  setFont(ctx, faceFont(face, 1180));
  ctx.fillStyle = PALETTE.edge;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'alphabetic';
  ctx.fillText(posterInitial(headline, r.family), card.x + card.w + 40, card.y + card.h - 40);
  ctx.restore();

  ctx.textBaseline = 'alphabetic';
  ctx.font = `600 16px ${UI_FACE}`;
  setTracking(ctx, 0.12, 16);
  ctx.textAlign = 'left';
  ctx.fillStyle = PALETTE.coral;
  ctx.fillText(`typestead · lecture series · no. ${r.issue}`, inner.x, inner.y + 16);
  ctx.textAlign = 'right';
  ctx.fillStyle = PALETTE.ink;
  ctx.fillText('free · all welcome', inner.x + inner.w, inner.y + 16);
  ctx.fillStyle = PALETTE.coral;
  ctx.fillRect(inner.x, inner.y + 32, inner.w, 4);

  // The headline, fitted in a 540 high box.
  const measure = faceMeasure(ctx, face, tracking);
  const fitted = fitText(headline, inner.w, 540, { min: 64, max: 236, leading, maxLines: 4 }, measure);
  setFont(ctx, faceFont(face, fitted.size));
  setTracking(ctx, tracking, fitted.size);
  const top = inner.y + 80;
  drawLines(ctx, fitted.lines, { x: inner.x, y: top, size: fitted.size, leading, coralStop: true });

  // The caption, italic 26 with line height 1.35, at most three lines within 640.
  const caption = r.caption || `An evening with ${r.family}. What a letterform knows before you have read a single word.`;
  const capMeasure = (text: string, size: number) => {
    ctx.font = `italic ${size}px ${UI_FACE}`;
    setTracking(ctx, 0, size);
    return ctx.measureText(text).width;
  };
  const capFit = fitText(caption, 640, 26 * 1.35 * 3, { min: 26, max: 26, leading: 1.35, maxLines: 3 }, capMeasure);
  ctx.font = `italic 26px ${UI_FACE}`;
  ctx.fillStyle = PALETTE.softInk;
  const capTop = top + 540 + 40;
  capFit.lines.forEach((line, i) => ctx.fillText(line, inner.x, capTop + i * 26 * 1.35));

  // The bottom block.
  const bottom = card.y + card.h - 44;
  ctx.fillStyle = PALETTE.coral;
  ctx.fillRect(inner.x, bottom - 150, 200, 2);
  ctx.fillStyle = PALETTE.ink;
  ctx.font = `600 18px ${UI_FACE}`;
  ['thursday · 7 pm', 'the letterpress room · floor 3', 'doors 6:30 · bring a pencil'].forEach((t, i) => ctx.fillText(t, inner.x, bottom - 112 + i * 26));
  ctx.font = `12px ${MONO_FACE}`;
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText('typestead · poster', inner.x, bottom);
  ctx.textAlign = 'right';
  ctx.fillText('set in', inner.x + inner.w, bottom - 112);
  setFont(ctx, faceFont(face, 26));
  ctx.fillStyle = PALETTE.ink;
  ctx.fillText(`${r.family} ${r.style}`, inner.x + inner.w, bottom - 78);
  ctx.font = `11px ${MONO_FACE}`;
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(recipeSummary(r.recipe, face.carried, face.notCarried), inner.x + inner.w, bottom - 50);
}
