// The specimen card and the before/after 2-up.
import type { UiFont } from '../library/uiFont';
import type { Recipe } from '../recipes/recipe';
import { canvasScale, createCanvas, fontText, MONO_FACE, PALETTE, setFont, setTracking, toPng, UI_FACE } from './canvas';
import { readyFace, type ReadyFace } from './faces';
import { headlineLines, issueNumber } from './names';
import { recipeSummary } from './summary';

export const SPECIMEN_SIZE = { width: 1080, height: 1350 } as const;
export const DEFAULT_HEADLINE = 'The shape of language.';

export interface RenderRequest {
  font: UiFont;
  recipe: Partial<Pick<Recipe, 'tracking' | 'leading' | 'axis' | 'perPair'>>;
  headline?: string;
  caption?: string;
  issue?: string;
}

interface Panel {
  x: number;
  badge?: string;
  before?: boolean;
}

function spaced(ctx: CanvasRenderingContext2D, font: string, trackingEm: number, size: number) {
  ctx.font = font;
  setTracking(ctx, trackingEm, size);
}

/** Cuts a caption into at most two lines of the width; a longer one ends with "…". */
export function captionLines(text: string, width: number, measure: (s: string) => number): string[] {
  const words = text.split(/\s+/).filter(Boolean);
  const lines: string[] = [];
  let line = '';
  for (let i = 0; i < words.length; i++) {
    const next = line ? `${line} ${words[i]}` : words[i];
    if (measure(next) <= width || !line) {
      line = next;
      continue;
    }
    lines.push(line);
    line = words[i];
    if (lines.length === 2) {
      line = '';
      let last = `${lines[1]}…`;
      while (measure(last) > width && last.length > 1) last = `${last.slice(0, -2).trimEnd()}…`;
      lines[1] = last;
      return lines;
    }
  }
  if (line) lines.push(line);
  return lines;
}

function drawSpecimen(ctx: CanvasRenderingContext2D, r: RenderRequest, face: ReadyFace, p: Panel) {
  const { width, height } = SPECIMEN_SIZE;
  const x0 = p.x;
  ctx.fillStyle = PALETTE.paper;
  ctx.fillRect(x0, 0, width, height);
  ctx.fillStyle = PALETTE.warmPaper;
  ctx.fillRect(x0 + 60, 60, width - 120, height - 120);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'alphabetic';
  const cx = x0 + width / 2;

  if (p.badge) {
    spaced(ctx, `600 16px ${UI_FACE}`, 0.18, 16);
    ctx.fillStyle = PALETTE.coral;
    ctx.fillText(p.badge.toUpperCase(), cx, 118);
  }
  spaced(ctx, `600 20px ${UI_FACE}`, 0.18, 20);
  ctx.fillStyle = PALETTE.coral;
  ctx.fillText(`ISSUE · ${r.issue ?? issueNumber(r.font.family)}`, cx, 170);

  const size = 140;
  const tracking = r.recipe.tracking ?? 0;
  const lineHeight = size * (r.recipe.leading ?? 1.04);
  const lines = headlineLines(r.headline || DEFAULT_HEADLINE);
  const font = fontText({ italic: true, weight: face.plan.weight, stretch: face.plan.stretch, size, families: face.families });
  setFont(ctx, font);
  setTracking(ctx, tracking, size);
  const top = height / 2 - (lines.length * lineHeight) / 2 + lineHeight * 0.78;
  lines.forEach((line, i) => {
    const y = top + i * lineHeight;
    ctx.fillStyle = PALETTE.ink;
    if (i === lines.length - 1 && line.endsWith('.')) {
      const body = line.slice(0, -1);
      const w = ctx.measureText(line).width;
      const bodyWidth = ctx.measureText(body).width;
      ctx.textAlign = 'left';
      ctx.fillText(body, cx - w / 2, y);
      ctx.fillStyle = PALETTE.coral;
      ctx.fillText('.', cx - w / 2 + bodyWidth, y);
      ctx.textAlign = 'center';
    } else ctx.fillText(line, cx, y);
  });

  if (r.caption && !p.before) {
    spaced(ctx, `italic 18px ${UI_FACE}`, 0, 18);
    ctx.fillStyle = PALETTE.mute;
    captionLines(r.caption, width - 240, (s) => ctx.measureText(s).width).forEach((line, i) => ctx.fillText(line, cx, height - 250 + i * 26));
  }

  if (!p.before) {
    spaced(ctx, `11px ${MONO_FACE}`, 0, 11);
    ctx.fillStyle = PALETTE.mute;
    ctx.fillText(recipeSummary(r.recipe, face.plan.carried, face.plan.notCarried, '  ·  ').toUpperCase(), cx, height - 150);
  }
  spaced(ctx, `18px ${UI_FACE}`, 0.12, 18);
  ctx.fillStyle = PALETTE.mute;
  ctx.textAlign = 'left';
  ctx.fillText(r.font.family.toLowerCase(), x0 + 100, height - 100);
  ctx.textAlign = 'right';
  ctx.fillText('typestead · gallery', x0 + width - 100, height - 100);
}

export async function renderSpecimen(r: RenderRequest): Promise<Blob> {
  const face = await readyFace(r.font, r.recipe.axis);
  const { canvas, ctx } = createCanvas(SPECIMEN_SIZE.width, SPECIMEN_SIZE.height, canvasScale());
  drawSpecimen(ctx, r, face, { x: 0 });
  return toPng(canvas);
}

export async function renderSpecimen2Up(r: RenderRequest): Promise<Blob> {
  const before: RenderRequest = { ...r, recipe: { tracking: 0, leading: 1.04 }, caption: undefined };
  const [beforeFace, afterFace] = [await readyFace(r.font, undefined), await readyFace(r.font, r.recipe.axis)];
  const { canvas, ctx } = createCanvas(SPECIMEN_SIZE.width * 2, SPECIMEN_SIZE.height, canvasScale());
  drawSpecimen(ctx, before, beforeFace, { x: 0, badge: 'before · default', before: true });
  drawSpecimen(ctx, r, afterFace, { x: SPECIMEN_SIZE.width, badge: 'after · your recipe' });
  return toPng(canvas);
}
