// The magazine spread: the recipe at body scale, read for minutes at arm's length. Two facing
// pages; the left carries the headline, deck and a figure, the right an essay flowing through four
// frames around a pull quote.
import { MONO_FACE, PALETTE, setFont, setTracking, UI_FACE, type Ctx } from './canvas';
import { clamp, COMPOSITION_SIZE, drawLines, faceFont, faceMeasure, type CompositionInput } from './composition';
import { SPREAD_ESSAY } from './essay';
import { fitText } from './fitText';
import { recipeSummary } from './summary';

export const SPREAD_PAGE = { width: 480, height: 1230 } as const;
export const BODY_SIZE = 14;
const MARGIN = 40;
const GUTTER = 18;
const BAND = 150;
const PARAGRAPH_INDENT = 14;
const DROP_LINES = 3;

export function spreadTuning(recipe: CompositionInput['recipe']) {
  return {
    headlineTracking: clamp(recipe.tracking ?? 0, -0.06, 0.1),
    headlineLeading: clamp(recipe.leading ?? 1, 0.92, 1.14),
    bodyTracking: clamp(recipe.tracking ?? 0, -0.03, 0.06),
    bodyLeading: clamp(recipe.leading ?? 1.42, 1.3, 1.7),
  };
}

export interface FlowLine {
  frame: number;
  row: number;
  /** From the frame's left edge. */
  indent: number;
  text: string;
}

export interface Flow {
  lines: FlowLine[];
  /** The first paragraph's first letter, drawn as the drop cap. */
  cap: string;
}

/**
 * Flows the paragraphs line by line through the frames (rows per frame given), in order, until
 * they are full. The first paragraph loses its first letter to a drop cap whose width (plus 8)
 * indents the lines beside it; every later paragraph's first line is indented 14.
 */
export function flowEssay(
  paragraphs: readonly string[],
  frameRows: readonly number[],
  width: number,
  measure: (text: string) => number,
  capWidth: (cap: string) => number,
): Flow {
  const first = paragraphs[0] ?? '';
  const cap = Array.from(first)[0] ?? '';
  const capIndent = cap ? capWidth(cap) + 8 : 0;
  const slots = frameRows.flatMap((rows, frame) => Array.from({ length: rows }, (_, row) => ({ frame, row })));
  const lines: FlowLine[] = [];
  for (let p = 0; p < paragraphs.length && lines.length < slots.length; p++) {
    const words = (p === 0 ? first.slice(cap.length) : paragraphs[p]).split(/\s+/).filter(Boolean);
    let lineInParagraph = 0;
    const indentOf = () => (p === 0 ? (lineInParagraph < DROP_LINES ? capIndent : 0) : lineInParagraph === 0 ? PARAGRAPH_INDENT : 0);
    let line = '';
    const push = () => {
      const slot = slots[lines.length];
      lines.push({ ...slot, indent: indentOf(), text: line });
      lineInParagraph++;
      line = '';
    };
    for (const word of words) {
      const next = line ? `${line} ${word}` : word;
      if (line && measure(next) > width - indentOf()) {
        push();
        if (lines.length >= slots.length) break;
        line = word;
      } else line = next;
    }
    if (line && lines.length < slots.length) push();
  }
  return { lines, cap };
}

/** Fills one page: warm paper, a running head over a thin rule, and the folio. */
function drawPage(ctx: Ctx, x: number, y: number, head: string, folio: string, side: 'left' | 'right') {
  const { width, height } = SPREAD_PAGE;
  ctx.fillStyle = PALETTE.warmPaper;
  ctx.fillRect(x, y, width, height);
  ctx.font = `11px ${MONO_FACE}`;
  setTracking(ctx, 0.08, 11);
  ctx.fillStyle = PALETTE.mute;
  ctx.textBaseline = 'alphabetic';
  ctx.textAlign = side;
  const outer = side === 'left' ? x + MARGIN : x + width - MARGIN;
  ctx.fillText(head, outer, y + 44);
  ctx.fillStyle = PALETTE.faint;
  ctx.fillRect(x + MARGIN, y + 54, width - 2 * MARGIN, 1);
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(folio, outer, y + height - 28);
  ctx.textAlign = 'left';
}

export function drawSpread(ctx: Ctx, r: CompositionInput): void {
  const { width, height } = COMPOSITION_SIZE;
  const { face } = r;
  const t = spreadTuning(r.recipe);
  const page = SPREAD_PAGE;
  const left = (width - 2 * page.width) / 2;
  const top = (height - page.height) / 2 - 14;
  const fold = left + page.width;

  ctx.fillStyle = PALETTE.edge;
  ctx.fillRect(0, 0, width, height);
  drawPage(ctx, left, top, 'typestead · feature', '66', 'left');
  drawPage(ctx, fold, top, 'the shape of language', '67', 'right');
  // The soft shadow where the pages meet.
  const shadow = ctx.createLinearGradient(fold - 26, 0, fold + 26, 0);
  shadow.addColorStop(0, 'rgba(17, 17, 17, 0)');
  shadow.addColorStop(0.5, 'rgba(17, 17, 17, 0.10)');
  shadow.addColorStop(1, 'rgba(17, 17, 17, 0)');
  ctx.fillStyle = shadow;
  ctx.fillRect(fold - 26, top, 52, page.height);

  // Left page: kicker, headline, deck, credit and, when there is room, the figure.
  const lx = left + MARGIN;
  const lw = page.width - 2 * MARGIN;
  const bottom = top + page.height - 56;
  let y = top + 96;
  ctx.font = `600 12px ${UI_FACE}`;
  setTracking(ctx, 0.14, 12);
  ctx.fillStyle = PALETTE.coral;
  ctx.fillText('type · the first two questions', lx, y);
  y += 22;
  const headline = r.headline || 'Two questions before the type.';
  const fitted = fitText(headline, lw, 440, { min: 38, max: 108, leading: t.headlineLeading, maxLines: 4 }, faceMeasure(ctx, face, t.headlineTracking, true));
  setFont(ctx, faceFont(face, fitted.size, true));
  setTracking(ctx, t.headlineTracking, fitted.size);
  y += drawLines(ctx, fitted.lines, { x: lx, y, size: fitted.size, leading: t.headlineLeading, coralStop: true }) + 24;

  const deckSize = 18.5;
  const deckMeasure = faceMeasure(ctx, face, 0);
  const deck = fitText(
    'A typography teacher we admire opens his course the same way every time. Two questions before you place a single character on the page. Where is it going. What does the message sound like.',
    lw,
    deckSize * 1.42 * 6,
    { min: deckSize, max: deckSize, leading: 1.42, maxLines: 6 },
    deckMeasure,
  );
  setFont(ctx, faceFont(face, deckSize));
  setTracking(ctx, 0, deckSize);
  y += drawLines(ctx, deck.lines, { x: lx, y, size: deckSize, leading: 1.42, color: PALETTE.softInk }) + 22;

  ctx.font = `11px ${MONO_FACE}`;
  setTracking(ctx, 0.06, 11);
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(`words · typestead     set in · ${r.family}`, lx, y);
  y += 24;
  if (bottom - y > 140) {
    const box = { x: lx, y, w: lw, h: bottom - y - 26 };
    ctx.fillStyle = PALETTE.paper;
    ctx.fillRect(box.x, box.y, box.w, box.h);
    ctx.strokeStyle = PALETTE.edge;
    ctx.lineWidth = 1;
    ctx.strokeRect(box.x + 0.5, box.y + 0.5, box.w - 1, box.h - 1);
    const aa = fitText('Aa', box.w - 40, box.h - 40, { min: 60, max: 320, leading: 1, maxLines: 1 }, faceMeasure(ctx, face, 0));
    setFont(ctx, faceFont(face, aa.size));
    setTracking(ctx, 0, aa.size);
    drawLines(ctx, aa.lines, { x: box.x + box.w / 2, y: box.y + (box.h - aa.size) / 2, size: aa.size, leading: 1, align: 'center' });
    ctx.font = `10px ${MONO_FACE}`;
    setTracking(ctx, 0.04, 10);
    ctx.fillStyle = PALETTE.mute;
    ctx.fillText(`fig. 1 · ${r.family} ${r.style} · the typeface as drawn`, box.x, box.y + box.h + 16);
  }

  // Right page: two columns, upper and lower frames around the pull quote.
  const rx = fold + MARGIN;
  const rw = page.width - 2 * MARGIN;
  const column = (rw - GUTTER) / 2;
  const lineHeight = BODY_SIZE * t.bodyLeading;
  const frameTop = top + 82;
  const frameHeight = (bottom - frameTop - BAND - 2 * 18) / 2;
  const rows = Math.max(0, Math.floor(frameHeight / lineHeight));
  const bandTop = frameTop + frameHeight + 18;
  const lowerTop = bandTop + BAND + 18;
  const frames = [
    { x: rx, y: frameTop },
    { x: rx, y: lowerTop },
    { x: rx + column + GUTTER, y: frameTop },
    { x: rx + column + GUTTER, y: lowerTop },
  ];

  const capSize = lineHeight * 3.18;
  const bodyMeasure = faceMeasure(ctx, face, t.bodyTracking);
  const capMeasure = faceMeasure(ctx, face, 0);
  const flow = flowEssay(SPREAD_ESSAY, frames.map(() => rows), column, (s) => bodyMeasure(s, BODY_SIZE), (c) => capMeasure(c, capSize));
  if (flow.cap) {
    setFont(ctx, faceFont(face, capSize));
    setTracking(ctx, 0, capSize);
    ctx.fillStyle = PALETTE.coral;
    ctx.fillText(flow.cap, frames[0].x, frames[0].y + (DROP_LINES - 1) * lineHeight + lineHeight * 0.78);
  }
  setFont(ctx, faceFont(face, BODY_SIZE));
  setTracking(ctx, t.bodyTracking, BODY_SIZE);
  ctx.fillStyle = PALETTE.softInk;
  for (const line of flow.lines) {
    const frame = frames[line.frame];
    ctx.fillText(line.text, frame.x + line.indent, frame.y + line.row * lineHeight + lineHeight * 0.78);
  }

  // The pull quote between its rules.
  ctx.fillStyle = PALETTE.ink;
  ctx.fillRect(rx, bandTop, rw, 2);
  ctx.fillRect(rx, bandTop + BAND - 2, rw, 2);
  const quote = fitText('Where is it going. What does it sound like.', rw - 24, BAND - 36, { min: 16, max: 30, leading: 1.2, maxLines: 3 }, faceMeasure(ctx, face, 0, true));
  setFont(ctx, faceFont(face, quote.size, true));
  setTracking(ctx, 0, quote.size);
  const quoteHeight = quote.lines.length * quote.size * 1.2;
  drawLines(ctx, quote.lines, { x: rx + rw / 2, y: bandTop + (BAND - quoteHeight) / 2, size: quote.size, leading: 1.2, align: 'center' });

  ctx.font = `11px ${MONO_FACE}`;
  setTracking(ctx, 0, 11);
  ctx.fillStyle = PALETTE.mute;
  ctx.textAlign = 'center';
  ctx.fillText(`the recipe as the colour of the paragraph · ${recipeSummary(r.recipe, face.carried, face.notCarried)}`, width / 2, height - 18);
  ctx.textAlign = 'left';
}
