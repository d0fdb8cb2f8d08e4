// What the use context says about the letters' sizes: body text by visual angle and printable
// strokes, posters by the sign industry's reading distance, signs by the required capital height,
// screens by device pixels. Measures are in em units (cap height, x-height and thinnest stroke as
// fractions of the em).

export type UseContext =
  | { kind: 'body'; pt: number; cm: number }
  | { kind: 'poster'; pt: number; feet: number; caps: boolean }
  | { kind: 'sign'; pt: number; feet: number }
  | { kind: 'screen'; px: number; dpr: number };

export interface Finding {
  id: string;
  level: 'risk' | 'watch' | 'ok';
  text: string;
  /** Where the rule of thumb comes from. */
  source?: string;
}

export const SOURCES = {
  angle: 'A 2011 study of print size and reading speed',
  ada: 'The 2010 ADA Standards for Accessible Design, section 703.5 Visual characters',
  ussc: "The USSC Foundation's 2018 Guideline Standards for On-Premise Signs (the Standard Legibility Index)",
  spacing: 'A 2007 study of letter spacing, visual span and reading speed',
  clearview: 'The 1997 Clearview guide-sign legibility tests',
  printer: "A commercial printer's guidance on the smallest printable stroke",
} as const;

export interface SizeMeasures {
  capH: number;
  xh: number;
  thin: number;
}

/** One decimal. */
export const oneDecimal = (v: number): string => (Math.round(v * 10) / 10).toFixed(1);

/** Two decimals below 10, none from 10 up. */
export const num = (v: number): string => (Math.abs(v) < 10 ? (Math.round(v * 100) / 100).toString() : Math.round(v).toString());

export function contextFindings(m: SizeMeasures, context: UseContext): Finding[] {
  const out: Finding[] = [];
  if (context.kind === 'body') {
    const { pt, cm } = context;
    const u = (pt * m.xh * 25.4) / 72;
    const a = (2 * Math.atan(u / 2 / (cm * 10)) * 180) / Math.PI;
    if (a < 0.2)
      out.push({
        id: 'body-angle',
        level: 'risk',
        source: SOURCES.angle,
        text: `At ${num(pt)} pt read from ${num(cm)} cm, the x-height is ${num(u)} mm (${num(a)}°). Reading slows below about 0.2° (1.4 mm at 40 cm): set it larger, or raise the x-height.`,
      });
    else
      out.push({
        id: 'body-angle',
        level: a < 0.23 ? 'watch' : 'ok',
        source: SOURCES.angle,
        text: `At ${num(pt)} pt from ${num(cm)} cm the x-height is ${num(u)} mm (${num(a)}°)${a < 0.23 ? ', just above the 0.2° where reading starts to slow' : ', inside the range where reading stays fast (0.2° to 2°)'}.`,
      });
    const f = m.thin * pt;
    if (f > 0) {
      if (f < 0.25)
        out.push({ id: 'body-thin', level: 'risk', source: SOURCES.printer, text: `The thinnest strokes are ${num(f)} pt at ${num(pt)} pt. Printers ask for at least 0.25 pt on an offset press and 0.5 pt on digital presses or in white-on-dark type; below that they break up or vanish.` });
      else if (f < 0.5)
        out.push({ id: 'body-thin', level: 'watch', source: SOURCES.printer, text: `The thinnest strokes are ${num(f)} pt: fine on an offset press (0.25 pt), thin for a digital press or white-on-dark type (0.5 pt).` });
      else out.push({ id: 'body-thin', level: 'ok', source: SOURCES.printer, text: `The thinnest strokes are ${num(f)} pt, enough for any press.` });
    }
  } else if (context.kind === 'screen') {
    const { px, dpr } = context;
    const dense = dpr > 1;
    const f = m.thin * px * dpr;
    const on = dense ? ` on a ${num(dpr)}x screen` : '';
    if (f > 0)
      out.push(
        f < 1
          ? { id: 'screen-thin', level: 'watch', text: `At ${num(px)} px${on} the thinnest strokes are ${num(f)} pixels wide: less than a pixel draws as grey, not black, and the letters look faint.` }
          : { id: 'screen-thin', level: 'ok', text: `At ${num(px)} px${on} the thinnest strokes are ${num(f)} pixels wide.` },
      );
    out.push({ id: 'screen-x', level: 'ok', text: `The x-height is ${oneDecimal(m.xh * px * dpr)} pixels at ${num(px)} px${dense ? ` (${num(dpr)}x)` : ''}.` });
  } else {
    const c = (context.pt * m.capH) / 72;
    if (context.kind === 'poster') {
      const { pt, feet, caps } = context;
      const d = (c * 30) / (caps ? 1.15 : 1);
      const inCaps = caps ? ' in all caps' : '';
      out.push(
        d < feet
          ? { id: 'poster-distance', level: 'risk', source: SOURCES.ussc, text: `At ${num(pt)} pt the capitals are ${num(c)} in tall: readable to about ${Math.round(d)} ft${inCaps}, short of ${num(feet)} ft. Each inch of capital height reads about 30 ft (the sign industry's average)${caps ? ', and all caps need 15% more height' : ''}.` }
          : { id: 'poster-distance', level: 'ok', source: SOURCES.ussc, text: `At ${num(pt)} pt the capitals are ${num(c)} in tall: readable to about ${Math.round(d)} ft${inCaps}, past your ${num(feet)} ft (the sign industry's average is about 30 ft per inch of capital height).` },
      );
    } else {
      const { pt, feet } = context;
      const r = 0.625 + Math.max(0, feet - 6) * 0.125;
      out.push(
        c < r
          ? { id: 'sign-height', level: 'risk', source: SOURCES.ada, text: `A sign read from ${num(feet)} ft needs capitals at least ${num(r)} in tall (5/8 in, plus 1/8 in per foot past 6 ft, for a sign 40 to 70 in off the floor); at ${num(pt)} pt yours are ${num(c)} in.` }
          : { id: 'sign-height', level: 'ok', source: SOURCES.ada, text: `At ${num(pt)} pt the capitals are ${num(c)} in, above the ${num(r)} in a sign read from ${num(feet)} ft needs.` },
      );
    }
  }
  return out;
}
