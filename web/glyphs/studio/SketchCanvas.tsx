// The drawing surface: one pointer draws (mouse, pen or touch, with coalesced events), strokes are
// stored in work-area units when the pointer lifts, and the picture is redrawn at most once per
// frame at the device pixel ratio. The work square refits when the surface changes size.
import { useCallback, useEffect, useRef } from 'react';
import { flattenContours, needsGeneralOutliner, outlineStroke, pointInPolygon, type Polygon } from '../outline';
import { cleanStroke } from '../strokes/clean';
import type { Stroke, Vec } from '../types';
import type { FindingMark } from './handReading';
import { WORK_AREA } from '../types';
import type { RefinedOutline } from '../assistant/refine';

export type Tool = 'draw' | 'erase' | 'select';

export interface Guides {
  xHeight: number;
  /** A guide a finding names is drawn in coral. */
  flagged?: ReadonlySet<string>;
}

export interface SketchCanvasProps {
  letter: string;
  strokes: readonly Stroke[];
  onAddStroke(stroke: Stroke): void;
  onErase(indices: number[]): void;
  brush: number;
  tool: Tool;
  guides: Guides;
  /** CSS font-family list of the bound font, drawn as a faint ghost of the letter. */
  ghostFont?: string | null;
  selection: ReadonlySet<number>;
  onSelect(indices: number[]): void;
  /** Heights a finding talks about, drawn as dashed coral lines with their labels. */
  marks?: readonly FindingMark[];
  /** The refinement service's cleaned outline of this letter, drawn in coral over the sketch. */
  refined?: RefinedOutline | null;
}

const ROUND = 'OCQGScoeq68035';
const POINTED = 'AVWMNvwxy47';
const INK = '#111111';
const PAPER = '#f8f4ec';
const CORAL = '#ee4d3a';

/** The work square inside a surface of w × h CSS pixels: side 0.8 × the shorter side, centred. */
export function workSquare(w: number, h: number) {
  const side = 0.8 * Math.min(w, h);
  return { x: (w - side) / 2, y: (h - side) / 2, side };
}

/**
 * The points a stroke is found by: its pen's path, or, for an outline with no pen (a letter turned
 * into points), the nodes on its edge.
 */
const handlesOf = (s: Stroke): readonly Vec[] => (s.points.length || !s.outline ? s.points : s.outline.flat());
/** How far a stroke's ink reaches past those points: half its pen; an outline's nodes are its edge. */
const reachOf = (s: Stroke): number => (s.points.length ? s.size / 2 : 0);

/** True when p is in the ink of an outline with no pen (even-odd over its flattened contours). */
function insideOutline(s: Stroke, p: Vec): boolean {
  if (s.points.length || !s.outline?.length) return false;
  return flattenContours(s.outline, 8).filter((polygon) => pointInPolygon(p, polygon)).length % 2 === 1;
}

/** Strokes within reach of a point (work-area units). */
export function strokesNear(strokes: readonly Stroke[], p: Vec, reach: number): number[] {
  return strokes.flatMap((s, i) => (handlesOf(s).some((q) => Math.hypot(q.x - p.x, q.y - p.y) <= reach) || insideOutline(s, p) ? [i] : []));
}

/** Strokes with a point whose square of side `size` touches the rectangle. */
export function strokesInRect(strokes: readonly Stroke[], a: Vec, b: Vec): number[] {
  const x0 = Math.min(a.x, b.x);
  const x1 = Math.max(a.x, b.x);
  const y0 = Math.min(a.y, b.y);
  const y1 = Math.max(a.y, b.y);
  return strokes.flatMap((s, i) => {
    const h = reachOf(s);
    return handlesOf(s).some((q) => q.x + h >= x0 && q.x - h <= x1 && q.y + h >= y0 && q.y - h <= y1) ? [i] : [];
  });
}

/**
 * A click: the first stroke it touches or whose outline it falls inside, else the one whose edge is
 * nearest within 0.03.
 */
export function strokeAtClick(strokes: readonly Stroke[], p: Vec): number[] {
  const touched = strokesInRect(strokes, p, p);
  if (touched.length) return [touched[0]];
  const inside = strokes.findIndex((s) => insideOutline(s, p));
  if (inside >= 0) return [inside];
  let best = -1;
  let bestDistance = 0.03;
  strokes.forEach((s, i) => {
    for (const q of handlesOf(s)) {
      const d = Math.hypot(q.x - p.x, q.y - p.y) - reachOf(s);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
  });
  return best >= 0 ? [best] : [];
}

const CLICK = 0.012;

/** Engine strokes are painted as the outliner fills them, so the canvas shows the font's ink. */
const outlined = new WeakMap<Stroke, Polygon[]>();
function inkOf(stroke: Stroke): Polygon[] {
  let polygons = outlined.get(stroke);
  if (!polygons) {
    polygons = outlineStroke(stroke);
    outlined.set(stroke, polygons);
  }
  return polygons;
}

export function SketchCanvas(props: SketchCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const live = useRef<{ pointer: number; points: Vec[] } | null>(null);
  const rect = useRef<{ from: Vec; to: Vec } | null>(null);
  const hover = useRef<Vec | null>(null);
  const frame = useRef(0);
  const propsRef = useRef(props);
  propsRef.current = props;

  const paint = useCallback(() => {
    frame.current = 0;
    const el = canvas.current;
    if (!el) return;
    const { strokes, letter, guides, selection, brush, tool, ghostFont, marks, refined } = propsRef.current;
    const dpr = window.devicePixelRatio || 1;
    const w = el.clientWidth;
    const h = el.clientHeight;
    if (el.width !== Math.round(w * dpr) || el.height !== Math.round(h * dpr)) {
      el.width = Math.round(w * dpr);
      el.height = Math.round(h * dpr);
    }
    const ctx = el.getContext('2d');
    if (!ctx) return;
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    const sq = workSquare(w, h);
    const X = (x: number) => sq.x + x * sq.side;
    const Y = (y: number) => sq.y + y * sq.side;
    ctx.fillStyle = PAPER;
    ctx.fillRect(0, 0, w, h);
    if (ROUND.includes(letter) || POINTED.includes(letter)) {
      ctx.fillStyle = 'rgba(238, 77, 58, 0.35)';
      ctx.fillRect(X(0), Y(WORK_AREA.yCap - 0.018), sq.side, 0.018 * sq.side);
      ctx.fillRect(X(0), Y(WORK_AREA.yBase), sq.side, 0.012 * sq.side);
    }
    const lines: [string, string, number][] = [
      ['cap', 'cap line', WORK_AREA.yCap],
      ['x', 'x-height', WORK_AREA.yBase - WORK_AREA.capHeight * guides.xHeight],
      ['base', 'baseline', WORK_AREA.yBase],
      ['desc', 'descender', WORK_AREA.yDesc],
    ];
    ctx.font = '10px "JetBrains Mono", monospace';
    ctx.lineWidth = 1;
    for (const [id, label, y] of lines) {
      const colour = guides.flagged?.has(id) ? CORAL : 'rgba(17,17,17,0.35)';
      ctx.strokeStyle = colour;
      ctx.fillStyle = colour;
      ctx.beginPath();
      ctx.moveTo(X(0), Y(y));
      ctx.lineTo(X(1), Y(y));
      ctx.stroke();
      ctx.fillText(label, X(0) + 4, Y(y) - 4);
    }
    if (ghostFont) {
      ctx.save();
      ctx.globalAlpha = 0.35;
      ctx.fillStyle = INK;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'alphabetic';
      ctx.font = `${0.78 * sq.side}px ${ghostFont}`;
      ctx.fillText(letter, X(0.5), Y(WORK_AREA.yBase));
      ctx.restore();
    }
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    const anySelected = selection.size > 0;
    const pen = (points: readonly Vec[], width: number, colour: string) => {
      ctx.strokeStyle = colour;
      ctx.fillStyle = colour;
      ctx.lineWidth = width;
      if (points.length === 1) {
        ctx.beginPath();
        ctx.arc(points[0].x, points[0].y, width / 2, 0, 2 * Math.PI);
        ctx.fill();
        return;
      }
      ctx.beginPath();
      points.forEach((p, i) => (i ? ctx.lineTo(p.x, p.y) : ctx.moveTo(p.x, p.y)));
      ctx.stroke();
    };
    strokes.forEach((s, i) => {
      const colour = selection.has(i) ? CORAL : anySelected ? 'rgba(17,17,17,0.45)' : INK;
      if (s.outline?.length) {
        ctx.fillStyle = colour;
        ctx.beginPath();
        for (const contour of s.outline) {
          contour.forEach((n, k) => {
            const prev = contour[(k - 1 + contour.length) % contour.length];
            if (k === 0) ctx.moveTo(X(n.x), Y(n.y));
            else if (prev.hout || n.hin) {
              const c1 = prev.hout ?? prev;
              const c2 = n.hin ?? n;
              ctx.bezierCurveTo(X(c1.x), Y(c1.y), X(c2.x), Y(c2.y), X(n.x), Y(n.y));
            } else ctx.lineTo(X(n.x), Y(n.y));
          });
          ctx.closePath();
        }
        ctx.fill('nonzero');
        return;
      }
      if (needsGeneralOutliner(s)) {
        ctx.fillStyle = colour;
        ctx.beginPath();
        for (const polygon of inkOf(s)) polygon.forEach((p, k) => (k ? ctx.lineTo(X(p.x), Y(p.y)) : ctx.moveTo(X(p.x), Y(p.y))));
        ctx.fill('nonzero');
        return;
      }
      pen(s.points.map((p) => ({ x: X(p.x), y: Y(p.y) })), s.size * sq.side, colour);
    });
    if (live.current) pen(live.current.points, brush, INK);
    if (rect.current) {
      const { from, to } = rect.current;
      ctx.setLineDash([4, 4]);
      ctx.strokeStyle = CORAL;
      ctx.lineWidth = 1;
      ctx.strokeRect(X(from.x), Y(from.y), (to.x - from.x) * sq.side, (to.y - from.y) * sq.side);
      ctx.setLineDash([]);
    }
    if (refined) {
      const k = sq.side / refined.viewBox.w;
      ctx.save();
      ctx.translate(sq.x, sq.y);
      ctx.scale(k, k);
      ctx.globalAlpha = 0.85;
      ctx.strokeStyle = CORAL;
      ctx.lineCap = 'round';
      ctx.lineWidth = Math.max(2, 0.6 * refined.sourceStrokeWidth * refined.viewBox.w * sq.side) / k;
      for (const d of refined.paths) ctx.stroke(new Path2D(d));
      ctx.restore();
    }
    if (marks?.length) {
      ctx.save();
      ctx.setLineDash([6, 4]);
      ctx.strokeStyle = CORAL;
      ctx.fillStyle = CORAL;
      ctx.lineWidth = 1;
      ctx.textAlign = 'right';
      ctx.font = '10px "JetBrains Mono", monospace';
      for (const m of marks) {
        ctx.beginPath();
        ctx.moveTo(X(0), Y(m.y));
        ctx.lineTo(X(1), Y(m.y));
        ctx.stroke();
        ctx.fillText(m.label, X(1) - 4, Y(m.y) - 4);
      }
      ctx.restore();
    }
    if (tool === 'erase' && hover.current) {
      ctx.setLineDash([3, 3]);
      ctx.strokeStyle = CORAL;
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.arc(hover.current.x, hover.current.y, Math.max(1.2 * brush, 6), 0, 2 * Math.PI);
      ctx.stroke();
      ctx.setLineDash([]);
    }
  }, []);

  const schedule = useCallback(() => {
    if (!frame.current) frame.current = requestAnimationFrame(paint);
  }, [paint]);

  useEffect(schedule, [props.strokes, props.letter, props.guides, props.selection, props.tool, props.brush, props.ghostFont, props.marks, props.refined, schedule]);

  useEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const observer = new ResizeObserver(schedule);
    observer.observe(el);
    return () => {
      observer.disconnect();
      if (frame.current) cancelAnimationFrame(frame.current);
    };
  }, [schedule]);

  const local = (e: { clientX: number; clientY: number }): Vec => {
    const box = canvas.current!.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  };
  const toWork = (p: Vec): Vec => {
    const el = canvas.current!;
    const sq = workSquare(el.clientWidth, el.clientHeight);
    return { x: (p.x - sq.x) / sq.side, y: (p.y - sq.y) / sq.side };
  };
  const side = () => workSquare(canvas.current!.clientWidth, canvas.current!.clientHeight).side;

  const eraseAt = (p: Vec) => {
    const { strokes, brush, onErase } = propsRef.current;
    const hit = strokesNear(strokes, toWork(p), Math.max((1.2 * brush) / side(), 0.01));
    if (hit.length) onErase(hit);
  };

  const onPointerDown = (e: React.PointerEvent<HTMLCanvasElement>) => {
    if (live.current || rect.current || e.button > 0) return; // one pointer draws
    const el = canvas.current!;
    el.setPointerCapture(e.pointerId);
    const p = local(e);
    const { tool } = propsRef.current;
    if (tool === 'draw') live.current = { pointer: e.pointerId, points: [p] };
    else if (tool === 'select') rect.current = { from: toWork(p), to: toWork(p) };
    else {
      live.current = null;
      hover.current = p;
      eraseAt(p);
      (el as HTMLCanvasElement & { erasing?: number }).erasing = e.pointerId;
    }
    schedule();
  };

  const onPointerMove = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const el = canvas.current! as HTMLCanvasElement & { erasing?: number };
    const { tool } = propsRef.current;
    if (tool === 'erase') {
      hover.current = local(e);
      if (el.erasing === e.pointerId) eraseAt(hover.current);
      schedule();
      return;
    }
    if (live.current && live.current.pointer === e.pointerId) {
      const events = e.nativeEvent.getCoalescedEvents?.() ?? [e.nativeEvent];
      for (const ev of events.length ? events : [e.nativeEvent]) live.current.points.push(local(ev));
      schedule();
    } else if (rect.current) {
      rect.current.to = toWork(local(e));
      schedule();
    }
  };

  const finish = (e: React.PointerEvent<HTMLCanvasElement>) => {
    const el = canvas.current! as HTMLCanvasElement & { erasing?: number };
    if (el.erasing === e.pointerId) el.erasing = undefined;
    if (live.current && live.current.pointer === e.pointerId) {
      const points = live.current.points;
      live.current = null;
      if (points.length > 0) {
        const s = side();
        // Cleaned here so stored points stay where loading reads them as work-area units.
        const stroke = cleanStroke({ points: points.map(toWork), size: propsRef.current.brush / s });
        if (stroke) propsRef.current.onAddStroke(stroke);
      }
    } else if (rect.current) {
      const { from, to } = rect.current;
      rect.current = null;
      const { strokes, onSelect } = propsRef.current;
      const small = Math.abs(to.x - from.x) < CLICK && Math.abs(to.y - from.y) < CLICK;
      onSelect(small ? strokeAtClick(strokes, from) : strokesInRect(strokes, from, to));
    }
    schedule();
  };

  const cursor = props.tool === 'draw' ? 'crosshair' : props.tool === 'erase' ? 'none' : 'cell';
  return (
    <canvas
      ref={canvas}
      className="sketch-canvas"
      data-letter={props.letter}
      aria-label={`sketch of ${props.letter}`}
      style={{ touchAction: 'none', cursor }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={finish}
      onPointerCancel={finish}
      onPointerLeave={() => {
        hover.current = null;
        schedule();
      }}
    />
  );
}
