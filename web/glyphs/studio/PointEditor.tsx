// The point editor: a letter's outline as contours of nodes and Bézier handles, edited with the
// kernel's node operations. Each finished drag or key edit is one undo entry, handed to `onEdit`.
import { useEffect, useRef, useState } from 'react';
import { deleteNodes, insertNode, moveHandle, moveNodes, nearestPoint, toggleSmooth, type HandleSide, type NodeRef } from '../edit';
import { fitContours, outlineStroke, unionPolygons } from '../outline';
import type { Contour, Stroke, Vec } from '../types';
import { WORK_AREA } from '../types';

export interface PointEditorProps {
  letter: string;
  strokes: readonly Stroke[];
  xHeight: number;
  onEdit(label: string, strokes: Stroke[]): void;
}

const NUDGE = 0.002;
const NUDGE_BIG = 0.02;
const INSERT_REACH_PX = 10;
const FIT_TOLERANCE = 0.0015;

/** Every stroke outlined and fitted into one outline stroke; the first shear is kept. */
export function strokesToPoints(strokes: readonly Stroke[]): Stroke {
  const polygons = unionPolygons(strokes.flatMap((s) => outlineStroke(s)));
  const shear = strokes.find((s) => s.shear)?.shear;
  const out: Stroke = { points: [], size: 0, outline: fitContours(polygons, FIT_TOLERANCE) };
  if (shear) out.shear = shear;
  return out;
}

const key = (r: NodeRef) => `${r.contour}:${r.node}`;

function pathOf(contour: Contour): string {
  return (
    contour
      .map((n, i) => {
        if (i === 0) return `M${n.x} ${n.y}`;
        const p = contour[i - 1];
        return p.hout || n.hin ? `C${(p.hout ?? p).x} ${(p.hout ?? p).y} ${(n.hin ?? n).x} ${(n.hin ?? n).y} ${n.x} ${n.y}` : `L${n.x} ${n.y}`;
      })
      .join('') + (() => {
      const p = contour[contour.length - 1];
      const n = contour[0];
      return p.hout || n.hin ? `C${(p.hout ?? p).x} ${(p.hout ?? p).y} ${(n.hin ?? n).x} ${(n.hin ?? n).y} ${n.x} ${n.y}Z` : 'Z';
    })()
  );
}

type Drag = { kind: 'nodes'; from: Vec; base: Contour[] } | { kind: 'handle'; ref: NodeRef; side: HandleSide; base: Contour[] };

export function PointEditor({ letter, strokes, xHeight, onEdit }: PointEditorProps) {
  const index = strokes.findIndex((s) => s.outline && s.outline.length > 0);
  const [selected, setSelected] = useState<NodeRef[]>([]);
  const [live, setLive] = useState<Contour[] | null>(null);
  const drag = useRef<Drag | null>(null);
  const svg = useRef<SVGSVGElement>(null);
  useEffect(() => setSelected([]), [letter]);

  const contours = live ?? (index >= 0 ? strokes[index].outline! : []);
  const commit = (label: string, next: Contour[]) => {
    const list = strokes.map((s, i) => (i === index ? { ...s, outline: next } : s));
    onEdit(label, list);
  };

  const toWork = (e: { clientX: number; clientY: number }): Vec => {
    const box = svg.current!.getBoundingClientRect();
    return { x: (e.clientX - box.left) / box.width, y: (e.clientY - box.top) / box.height };
  };

  const stateRef = useRef({ selected, contours, commit, letter });
  stateRef.current = { selected, contours, commit, letter };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const target = e.target as HTMLElement | null;
      if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT')) return;
      const { selected: sel, contours: cs, commit: done, letter: l } = stateRef.current;
      if (sel.length === 0) return;
      const step = e.shiftKey ? NUDGE_BIG : NUDGE;
      const moves: Record<string, [number, number]> = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
      if (moves[e.key]) {
        e.preventDefault();
        e.stopImmediatePropagation();
        done(`nudged ${sel.length} ${sel.length === 1 ? 'node' : 'nodes'} of ${l}`, moveNodes(cs, sel, ...moves[e.key]));
      } else if (e.key === 'Delete' || e.key === 'Backspace') {
        e.preventDefault();
        e.stopImmediatePropagation();
        done(`removed ${sel.length} ${sel.length === 1 ? 'node' : 'nodes'} from ${l}`, deleteNodes(cs, sel));
        setSelected([]);
      } else if (e.key === 'Escape') {
        e.preventDefault();
        e.stopImmediatePropagation();
        setSelected([]);
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  if (index < 0) {
    return (
      <div className="glyph-points-empty">
        {strokes.length === 0 ? (
          <p>{`${letter} has nothing drawn yet. Draw it, or let the dials draw it, then come back to edit its points.`}</p>
        ) : (
          <>
            <p>{`Turn ${letter} into points: its strokes become curves you can move node by node and handle by handle. From then on the dials leave it alone; undo brings the strokes back.`}</p>
            <button type="button" className="btn" onClick={() => onEdit(`turned ${letter} into points`, [strokesToPoints(strokes)])}>
              turn {letter} into points
            </button>
          </>
        )}
      </div>
    );
  }

  const isSelected = (r: NodeRef) => selected.some((s) => key(s) === key(r));
  const showHandles = (c: number, i: number) => {
    const n = contours[c].length;
    return selected.some((s) => s.contour === c && (s.node === i || (s.node + 1) % n === i || (s.node - 1 + n) % n === i));
  };

  const onNodeDown = (e: React.PointerEvent, ref: NodeRef) => {
    e.stopPropagation();
    svg.current!.setPointerCapture(e.pointerId);
    let next = selected;
    if (e.shiftKey) next = isSelected(ref) ? selected.filter((s) => key(s) !== key(ref)) : [...selected, ref];
    else if (!isSelected(ref)) next = [ref];
    setSelected(next);
    drag.current = { kind: 'nodes', from: toWork(e), base: contours };
  };
  const onHandleDown = (e: React.PointerEvent, ref: NodeRef, side: HandleSide) => {
    e.stopPropagation();
    svg.current!.setPointerCapture(e.pointerId);
    drag.current = { kind: 'handle', ref, side, base: contours };
  };
  const onMove = (e: React.PointerEvent) => {
    const d = drag.current;
    if (!d) return;
    const p = toWork(e);
    if (d.kind === 'nodes') setLive(moveNodes(d.base, selected, p.x - d.from.x, p.y - d.from.y));
    else setLive(moveHandle(d.base, d.ref, d.side, p));
  };
  const onUp = () => {
    const d = drag.current;
    drag.current = null;
    if (!d || !live) return;
    const next = live;
    setLive(null);
    if (d.kind === 'nodes') commit(`moved ${selected.length} ${selected.length === 1 ? 'node' : 'nodes'} of ${letter}`, next);
    else commit(`handle of ${letter}`, next);
  };
  const onDoubleClick = (e: React.MouseEvent) => {
    const p = toWork(e);
    const near = nearestPoint(contours, p);
    const side = svg.current!.getBoundingClientRect().width;
    if (near && near.distance * side <= INSERT_REACH_PX) commit(`added a node to ${letter}`, insertNode(contours, near.contour, near.segment, near.parameter));
  };

  const guides = [WORK_AREA.yCap, WORK_AREA.yBase - WORK_AREA.capHeight * xHeight, WORK_AREA.yBase, WORK_AREA.yDesc];
  return (
    <div className="glyph-points">
      <svg ref={svg} viewBox="0 0 1 1" className="glyph-points-svg" onPointerMove={onMove} onPointerUp={onUp} onPointerCancel={onUp} onDoubleClick={onDoubleClick} onPointerDown={() => setSelected([])} style={{ touchAction: 'none' }}>
        {guides.map((y) => (
          <line key={y} x1={0} x2={1} y1={y} y2={y} stroke="rgba(17,17,17,0.35)" strokeWidth={0.002} strokeDasharray="0.01 0.01" />
        ))}
        {strokes.map((s, i) =>
          i === index ? null : outlineStroke(s).map((poly, k) => <polygon key={`${i}:${k}`} points={poly.map((p) => `${p.x},${p.y}`).join(' ')} fill="rgba(17,17,17,0.12)" />),
        )}
        <path d={contours.map(pathOf).join('')} fill="rgba(17,17,17,0.14)" fillRule="nonzero" stroke="#111" strokeWidth={0.0024} />
        {contours.map((contour, c) =>
          contour.map((n, i) => (
            <g key={`${c}:${i}`}>
              {showHandles(c, i) &&
                (['hin', 'hout'] as HandleSide[]).map((side) =>
                  n[side] ? (
                    <g key={side}>
                      <line x1={n.x} y1={n.y} x2={n[side]!.x} y2={n[side]!.y} stroke="#ee4d3a" strokeWidth={0.0015} />
                      <circle cx={n[side]!.x} cy={n[side]!.y} r={0.006} fill="#f8f4ec" stroke="#ee4d3a" strokeWidth={0.0015} onPointerDown={(e) => onHandleDown(e, { contour: c, node: i }, side)} data-handle={side} />
                    </g>
                  ) : null,
                )}
              <rect
                x={n.x - 0.007}
                y={n.y - 0.007}
                width={0.014}
                height={0.014}
                rx={n.smooth ? 0.007 : 0}
                fill={isSelected({ contour: c, node: i }) ? '#ee4d3a' : '#f8f4ec'}
                stroke="#111"
                strokeWidth={0.0015}
                data-node={`${c}:${i}`}
                onPointerDown={(e) => onNodeDown(e, { contour: c, node: i })}
              />
            </g>
          )),
        )}
      </svg>
      <div className="glyph-points-actions">
        <button type="button" className="btn-quiet" disabled={selected.length !== 1} onClick={() => commit(`handle of ${letter}`, toggleSmooth(contours, selected[0]))}>
          smooth ↔ corner
        </button>
        <span className="label">{selected.length ? `${selected.length} selected · arrows nudge · delete removes` : 'click a node · shift adds · double-click the outline adds a node'}</span>
      </div>
    </div>
  );
}
