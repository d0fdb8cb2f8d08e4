// Adobe Swatch Exchange (.ase) writer: the swatch file InDesign and Illustrator load. Big-endian.
import { parseHex, toHex } from './hex';
import { cleanSwatchName } from './facts';

export interface AseSwatch {
  hex: string;
  name: string;
  kind: 'spot' | 'process';
}

const COLOR_ENTRY = 0x0001;
const SPOT = 1;
const PROCESS = 2;

/** The UTF-16 units of a swatch's name as written: the cleaned name, else its hex in capitals. */
function nameUnits(swatch: AseSwatch, hex: string): number[] {
  const name = cleanSwatchName(swatch.name) || hex.toUpperCase();
  return Array.from({ length: name.length }, (_, i) => name.charCodeAt(i));
}

/** The .ase bytes of the swatches; swatches whose colour does not parse are left out. */
export function writeAse(swatches: readonly AseSwatch[]): Uint8Array {
  const entries = swatches.flatMap((s) => {
    const rgb = parseHex(s.hex);
    return rgb ? [{ swatch: s, rgb, units: nameUnits(s, toHex(rgb)) }] : [];
  });
  const blockLength = (units: number[]) => 2 + 2 * (units.length + 1) + 4 + 12 + 2;
  const size = entries.reduce((n, e) => n + 6 + blockLength(e.units), 12);
  const view = new DataView(new ArrayBuffer(size));
  let at = 0;
  const u16 = (v: number) => {
    view.setUint16(at, v);
    at += 2;
  };
  const u32 = (v: number) => {
    view.setUint32(at, v);
    at += 4;
  };
  const ascii = (text: string) => [...text].forEach((c) => view.setUint8(at++, c.charCodeAt(0)));
  ascii('ASEF');
  u16(1);
  u16(0);
  u32(entries.length);
  for (const { swatch, rgb, units } of entries) {
    u16(COLOR_ENTRY);
    u32(blockLength(units));
    u16(units.length + 1);
    units.forEach(u16);
    u16(0);
    ascii('RGB ');
    for (const c of [rgb.r, rgb.g, rgb.b]) {
      view.setFloat32(at, c / 255);
      at += 4;
    }
    u16(swatch.kind === 'process' ? PROCESS : SPOT);
  }
  return new Uint8Array(view.buffer);
}
