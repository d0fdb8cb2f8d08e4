// The app screen: the recipe as chrome, read at a glance on a phone. Labels, cards, buttons and
// tabs are all set in the picked face.
import { MONO_FACE, PALETTE, setFont, setTracking, UI_FACE, type Ctx } from './canvas';
import { clamp, COMPOSITION_SIZE, drawLines, faceFont, faceMeasure, roundedRect, type CompositionInput } from './composition';
import { fitText } from './fitText';
import { recipeSummary } from './summary';

export const PHONE = { x: 236, y: 58, width: 608, height: 1228, radius: 92, inset: 12, screenRadius: 80 } as const;
export const CARD_HEIGHT = 158;
export const CARD_GAP = 14;
export const TAB_BAR_HEIGHT = 92;

export function screenTuning(recipe: CompositionInput['recipe']) {
  return { tracking: clamp(recipe.tracking ?? 0, -0.04, 0.08), leading: clamp(recipe.leading ?? 1.3, 1.2, 1.55) };
}

/** The one-line title: the headline when it has at most 22 characters, else "Today". */
export function screenTitle(headline: string | undefined): string {
  const line = (headline ?? '').replace(/\s*[|\n]\s*/g, ' ').trim();
  return line && Array.from(line).length <= 22 ? line : 'Today';
}

/** Weekday, month and day in US English: "Tuesday, December 15". */
export function phoneDate(date: Date): string {
  return date.toLocaleDateString('en-US', { weekday: 'long', month: 'long', day: 'numeric' });
}

export const PRIMER_CARDS = [
  { n: '01', minutes: 4, title: 'Kerning', blurb: 'Small adjustments that prevent collisions. The AV pair, the To pair, and why the eye is not a ruler.' },
  { n: '02', minutes: 6, title: 'Variable fonts', blurb: 'One file, many shapes. Weight, width and optical size as dials instead of downloads.' },
  { n: '03', minutes: 5, title: 'Type anatomy', blurb: 'The parts and their names. Stem, bowl, ear, link, and the four lines every letter lives between.' },
] as const;

function statusIcons(ctx: Ctx, right: number, baseline: number) {
  ctx.fillStyle = PALETTE.ink;
  // Battery: a body, its charge and the cap.
  const bx = right - 30;
  ctx.lineWidth = 1.5;
  ctx.strokeStyle = PALETTE.ink;
  roundedRect(ctx, bx, baseline - 13, 26, 13, 3.5);
  ctx.stroke();
  ctx.fillRect(bx + 2.5, baseline - 10.5, 17, 8);
  ctx.fillRect(bx + 27, baseline - 8.5, 2, 4);
  // Wi-fi: three arcs over a dot.
  const wx = bx - 18;
  for (const radius of [4, 8, 12]) {
    ctx.beginPath();
    ctx.arc(wx, baseline, radius, -Math.PI * 0.75, -Math.PI * 0.25);
    ctx.lineWidth = 2;
    ctx.stroke();
  }
  // Signal: four rising bars.
  const sx = wx - 38;
  for (let i = 0; i < 4; i++) ctx.fillRect(sx + i * 5.5, baseline - 3 - i * 3, 3.5, 3 + i * 3);
}

function tabIcon(ctx: Ctx, kind: string, cx: number, cy: number, color: string, face: CompositionInput['face']) {
  ctx.fillStyle = color;
  ctx.strokeStyle = color;
  ctx.lineWidth = 2;
  if (kind === 'Learn') {
    setFont(ctx, faceFont(face, 22));
    setTracking(ctx, 0, 22);
    ctx.textAlign = 'center';
    ctx.fillText('Aa', cx, cy + 8);
    ctx.textAlign = 'left';
  } else if (kind === 'Library') {
    for (let i = 0; i < 3; i++) ctx.strokeRect(cx - 10 + i * 7, cy - 10, 5, 20);
  } else if (kind === 'Studio') {
    ctx.beginPath();
    ctx.arc(cx, cy, 10, 0, Math.PI * 2);
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(cx, cy, 3, 0, Math.PI * 2);
    ctx.fill();
  } else {
    ctx.beginPath();
    ctx.arc(cx, cy - 4, 5, 0, Math.PI * 2);
    ctx.stroke();
    ctx.beginPath();
    ctx.arc(cx, cy + 12, 10, Math.PI * 1.15, Math.PI * 1.85);
    ctx.stroke();
  }
}

export function drawScreen(ctx: Ctx, r: CompositionInput): void {
  const { width, height } = COMPOSITION_SIZE;
  const { face } = r;
  const { tracking, leading } = screenTuning(r.recipe);
  const set = (size: number, italic = false, trackingEm = tracking) => {
    setFont(ctx, faceFont(face, size, italic));
    setTracking(ctx, trackingEm, size);
  };
  const measure = faceMeasure(ctx, face, tracking);

  ctx.fillStyle = PALETTE.paper;
  ctx.fillRect(0, 0, width, height);
  ctx.fillStyle = PALETTE.ink;
  roundedRect(ctx, PHONE.x, PHONE.y, PHONE.width, PHONE.height, PHONE.radius);
  ctx.fill();
  const screen = { x: PHONE.x + PHONE.inset, y: PHONE.y + PHONE.inset, w: PHONE.width - 2 * PHONE.inset, h: PHONE.height - 2 * PHONE.inset };
  ctx.fillStyle = PALETTE.page;
  roundedRect(ctx, screen.x, screen.y, screen.w, screen.h, PHONE.screenRadius);
  ctx.fill();
  ctx.save();
  roundedRect(ctx, screen.x, screen.y, screen.w, screen.h, PHONE.screenRadius);
  ctx.clip();

  // Notch and status bar.
  ctx.fillStyle = PALETTE.ink;
  roundedRect(ctx, screen.x + screen.w / 2 - 72, screen.y + 14, 144, 34, 17);
  ctx.fill();
  ctx.font = `600 17px ${UI_FACE}`;
  setTracking(ctx, 0, 17);
  ctx.textBaseline = 'alphabetic';
  ctx.textAlign = 'left';
  ctx.fillText('9:41', screen.x + 52, screen.y + 40);
  statusIcons(ctx, screen.x + screen.w - 44, screen.y + 40);

  const x = screen.x + 28;
  const w = screen.w - 56;
  let y = screen.y + 92;

  set(13, false, 0.08);
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(r.today.toUpperCase(), x, y);
  y += 10;
  const title = fitText(screenTitle(r.headline), w, 48 * 1.2, { min: 26, max: 48, leading: 1.1, maxLines: 1 }, measure);
  set(title.size);
  y += drawLines(ctx, title.lines, { x, y, size: title.size, leading: 1.1 }) + 18;

  // Segmented control.
  const segments = ['For you', 'Primers', 'Saved'];
  ctx.fillStyle = PALETTE.edge;
  roundedRect(ctx, x, y, w, 40, 20);
  ctx.fill();
  const segment = w / segments.length;
  segments.forEach((label, i) => {
    if (i === 0) {
      ctx.fillStyle = PALETTE.ink;
      roundedRect(ctx, x + 3, y + 3, segment - 6, 34, 17);
      ctx.fill();
    }
    set(15);
    ctx.fillStyle = i === 0 ? PALETTE.paper : PALETTE.softInk;
    ctx.textAlign = 'center';
    ctx.fillText(label, x + segment * i + segment / 2, y + 25);
    ctx.textAlign = 'left';
  });
  y += 40 + 20;

  // The primer cards, the middle one inverted.
  PRIMER_CARDS.forEach((card, i) => {
    const inverted = i === 1;
    const paper = inverted ? PALETTE.ink : PALETTE.paper;
    const ink = inverted ? PALETTE.paper : PALETTE.ink;
    ctx.fillStyle = paper;
    roundedRect(ctx, x, y, w, CARD_HEIGHT, 22);
    ctx.fill();
    if (!inverted) {
      ctx.strokeStyle = PALETTE.edge;
      ctx.lineWidth = 1;
      ctx.stroke();
    }
    set(11, false, 0.1);
    ctx.fillStyle = inverted ? PALETTE.faint : PALETTE.coral;
    ctx.fillText(`primer · ${card.n} · ${card.minutes} min`, x + 22, y + 30);
    set(26);
    ctx.fillStyle = ink;
    ctx.fillText(card.title, x + 22, y + 64);
    const blurb = fitText(card.blurb, w - 44, 15 * leading * 2, { min: 15, max: 15, leading, maxLines: 2 }, measure);
    set(15);
    drawLines(ctx, blurb.lines, { x: x + 22, y: y + 76, size: 15, leading, color: inverted ? PALETTE.edge : PALETTE.softInk });
    set(13);
    ctx.fillStyle = inverted ? PALETTE.paper : PALETTE.coral;
    ctx.textAlign = 'right';
    ctx.fillText('read →', x + w - 22, y + CARD_HEIGHT - 16);
    ctx.textAlign = 'left';
    y += CARD_HEIGHT + CARD_GAP;
  });

  // The call to action.
  y += 6;
  ctx.fillStyle = PALETTE.coral;
  roundedRect(ctx, x, y, w, 54, 27);
  ctx.fill();
  set(18);
  ctx.fillStyle = PALETTE.paper;
  ctx.textAlign = 'center';
  ctx.fillText('Open the studio', x + w / 2, y + 34);
  ctx.textAlign = 'left';
  y += 54 + 26;

  const tabTop = screen.y + screen.h - TAB_BAR_HEIGHT;
  if (tabTop - y > 120) {
    set(11, false, 0.1);
    ctx.fillStyle = PALETTE.mute;
    ctx.fillText('recently tuned', x, y);
    y += 12;
    const mine = recipeSummary(r.recipe, face.carried, face.notCarried).split(' · ').slice(0, 2).join(' · ');
    const rows: [string, string][] = [
      [r.family, mine],
      ['Cormorant', 'tracking +0.012em · wght 500'],
      ['Inter Tight', 'leading 1.30 · opsz 14'],
    ];
    for (const [family, summary] of rows) {
      if (y + 44 > tabTop - 8) break;
      ctx.fillStyle = PALETTE.edge;
      ctx.fillRect(x, y, w, 1);
      set(17);
      ctx.fillStyle = PALETTE.ink;
      ctx.fillText(family, x, y + 28);
      set(12);
      ctx.fillStyle = PALETTE.mute;
      ctx.textAlign = 'right';
      ctx.fillText(summary, x + w, y + 28);
      ctx.textAlign = 'left';
      y += 44;
    }
  }

  // Tab bar and home indicator.
  ctx.fillStyle = PALETTE.paper;
  ctx.fillRect(screen.x, tabTop, screen.w, TAB_BAR_HEIGHT);
  ctx.fillStyle = PALETTE.edge;
  ctx.fillRect(screen.x, tabTop, screen.w, 1);
  const tabs = ['Library', 'Studio', 'Learn', 'You'];
  const tab = screen.w / tabs.length;
  tabs.forEach((label, i) => {
    const cx = screen.x + tab * i + tab / 2;
    const color = label === 'Learn' ? PALETTE.coral : PALETTE.mute;
    tabIcon(ctx, label, cx, tabTop + 26, color, face);
    set(12);
    ctx.fillStyle = color;
    ctx.textAlign = 'center';
    ctx.fillText(label, cx, tabTop + 58);
    ctx.textAlign = 'left';
  });
  ctx.fillStyle = PALETTE.ink;
  roundedRect(ctx, screen.x + screen.w / 2 - 67, screen.y + screen.h - 16, 134, 5, 2.5);
  ctx.fill();
  ctx.restore();

  // Under the phone.
  ctx.textAlign = 'center';
  set(18);
  ctx.fillStyle = PALETTE.ink;
  ctx.fillText(`${r.family} as interface · labels, cards, chrome`, width / 2, PHONE.y + PHONE.height + 28);
  ctx.font = `11px ${MONO_FACE}`;
  setTracking(ctx, 0, 11);
  ctx.fillStyle = PALETTE.mute;
  ctx.fillText(recipeSummary(r.recipe, face.carried, face.notCarried), width / 2, PHONE.y + PHONE.height + 50);
  ctx.textAlign = 'left';
}
