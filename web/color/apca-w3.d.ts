// The parts of apca-w3 the tests use as a judge (the package ships no types).
declare module 'apca-w3' {
  export function sRGBtoY(rgb: [number, number, number]): number;
  export function APCAcontrast(textY: number, groundY: number): number | string;
}
