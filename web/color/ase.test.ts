import { describe, expect, it } from 'vitest';
import { writeAse } from './ase';

const hex = (bytes: Uint8Array) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');

describe('writeAse', () => {
  it('writes two swatches, one named and one unnamed, as the 84-byte file InDesign loads', () => {
    const bytes = writeAse([
      { hex: '#ee4d3a', name: 'A', kind: 'spot' },
      { hex: '#ffffff', name: '', kind: 'process' },
    ]);
    // prettier-ignore
    const golden = [
      '41534546', '0001', '0000', '00000002',   // "ASEF", version 1.0, two blocks
      '0001', '00000018',                        // colour entry, 2 + 2×2 + 4 + 12 + 2 = 24 bytes
      '0002', '0041', '0000',                    // name "A" and its terminating zero
      '52474220',                                // "RGB "
      '3f6eeeef', '3e9a9a9b', '3e68e8e9',        // 238/255, 77/255, 58/255 as 32-bit floats
      '0001',                                    // spot
      '0001', '00000024',                        // colour entry, 2 + 2×8 + 4 + 12 + 2 = 36 bytes
      '0008', '0023004600460046004600460046', '0000', // unnamed: written as "#FFFFFF"
      '52474220',
      '3f800000', '3f800000', '3f800000',        // white
      '0002',                                    // process
    ].join('');
    expect(bytes.length).toBe(84);
    expect(hex(bytes)).toBe(golden);
  });

  it('writes a cleaned name: no line break, cut to 100 characters', () => {
    const bytes = writeAse([{ hex: '#000000', name: `brand\n${'x'.repeat(150)}`, kind: 'spot' }]);
    const view = new DataView(bytes.buffer);
    expect(view.getUint16(18)).toBe(101);
    expect(String.fromCharCode(...Array.from({ length: 6 }, (_, i) => view.getUint16(20 + 2 * i)))).toBe('brandx');
  });

  it('is just the header without swatches, and leaves out a colour that does not parse', () => {
    expect(writeAse([]).length).toBe(12);
    expect(writeAse([{ hex: 'nope', name: 'x', kind: 'spot' }]).length).toBe(12);
  });
});
