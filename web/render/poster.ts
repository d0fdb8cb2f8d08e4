// The editorial poster: the recipe at display scale, read from across the room.
import { canvasScale, createCanvas, fontText, MONO_FACE, PALETTE, setFont, setTracking, toPng, UI_FACE } from './canvas';
import { loadUiFaces, readyFace } from './faces';
import { fitText } from './fitText';
import { issueNumber } from './names';
import type { RenderRequest } from './specimen';
import { recipeSummary } from './summary';

export const POSTER_SIZE = { width: 1080, height: 1350 } as const;

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

/** The poster's own limits: loud, but never so tight or loose that the headline breaks. */
export function posterTuning(recipe: RenderRequest['recipe']) {
  return { tracking: clamp(recipe.tracking ?? 0, -0.06, 0.12), leading: clamp(recipe.leading ?? 1, 0.88, 1.12) };
}

export function posterInitial(headline: string, family: string): string {
  return (headline.match(/[\p{L}\p{N}]/u) ?? family.match(/[\p{L}\p{N}]/u) ?? ['A'])[0];
}

export async function renderPoster(r: RenderRequest): Promise<Blob> {
  const face = await readyFace(r.font, r.recipe.axis);
  await loadUiFaces();
  const { width, height } = POSTER_SIZE;
  const { canvas, ctx } = createCanvas(width, height, canvasScale());
  const { tracking, leading } = posterTuning(r.recipe);
  const headline = r.headline || 'The shape of language.';
  const face$ = (size: number, italic = false) =>
    fontText({ italic, weight: face.plan.weight, stretch: face.plan.stretch, size, families: face.families });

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
  setFont(ctx, face$(1180));
  ctx.fillStyle = PALETTE.edge;
  ctx.textAlign = 'right';
  ctx.textBaseline = 'alphabetic';
  ctx.fillText(posterInitial(headline, r.font.family), card.x + card.w + 40, card.y + card.h - 40);
  ctx.restore();

  ctx.textBaseline = 'alphabetic';
  ctx.font = `600 16px ${UI_FACE}`;
  setTracking(ctx, 0.12, 16);
  ctx.textAlign = 'left';
  ctx.fillStyle = PALETTE.coral;
  ctx.fillText(`typestead · lecture series · no. ${r.issue ?? issueNumber(r.font.family)}`, inner.x, inner.y + 16);
  ctx.textAlign = 'right';
  ctx.fillStyle = PALETTE.ink;
  ctx.fillText('free · all welcome', inner.x + inner.w, inner.y + 16);
  ctx.fillStyle = PALETTE.coral;
  ctx.fillRect(inner.x, inner.y + 32, inner.w, 4);

  // The headline, fitted in a 540 high box.
  const measure = (text: string, size: number) => {
    setFont(ctx, face$(size));
    setTracking(ctx, tracking, size);
    return ctx.measureText(text).width;
  };
  const fitted = fitText(headline, inner.w, 540, { min: 64, max: 236, leading, maxLines: 4 }, measure);
  setFont(ctx, face$(fitted.size));
  setTracking(ctx, tracking, fitted.size);
  ctx.textAlign = 'left';
  const lineHeight = fitted.size * leading;
  const top = inner.y + 80;
  fitted.lines.forEach((line, i) => {
    const y = top + i * lineHeight + lineHeight * 0.78;
    const last = i === fitted.lines.length - 1 && line.endsWith('.');
    ctx.fillStyle = PALETTE.ink;
    ctx.fillText(last ? line.slice(0, -1) : line, inner.x, y);
    if (last) {
      ctx.fillStyle = PALETTE.coral;
      ctx.fillText('.', inner.x + ctx.measureText(line.slice(0, -1)).width, y);
    }
  });

  // The caption, italic 26 with line height 1.35, at most three lines within 640.
  const caption = r.caption || `An evening with ${r.font.family}. What a letterform knows before you have read a single word.`;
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
  setFont(ctx, face$(26));
  ctx.fillStyle = PALETTE.ink;
  ctx.fillText(`${r.font.family} ${r.font.style}`, inner.x + inner.w, bottom - 78);
  ctx.font = `11px ${MONO_FACE}`;
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(recipeSummary({ tracking: r.recipe.tracking, leading: r.recipe.leading }, face.plan.carried, face.plan.notCarried), inner.x + inner.w, bottom - 50);
  return toPng(canvas);
}
