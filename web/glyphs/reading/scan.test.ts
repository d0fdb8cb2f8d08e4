// Bounds taken while flattening agree with the bounds of the polygons flattening builds, on real
// glyphs (quadratic and cubic) and on a contour too short to be a polygon.
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { parseTypefaceBytes } from '.';
import { commandsBounds, commandsToPolygons, polygonBounds, type PathCommand } from './scan';

const FACES = ['/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf', '/usr/share/fonts/opentype/inter/Inter-Regular.otf'];

describe('bounds without polygons', () => {
  it('a two-point contour is left out of both, a lone one gives none', () => {
    const stub: PathCommand[] = [{ type: 'M', x: 900, y: 900 }, { type: 'L', x: 950, y: 990 }, { type: 'Z' }];
    const square: PathCommand[] = [{ type: 'M', x: 0, y: 0 }, { type: 'L', x: 10, y: 0 }, { type: 'Q', x1: 15, y1: 5, x: 10, y: 10 }, { type: 'Z' }];
    expect(commandsBounds(stub)).toBeNull();
    expect(commandsBounds([...square, ...stub])).toEqual(polygonBounds(commandsToPolygons([...square, ...stub])));
    expect(commandsBounds([...square, ...stub])!.xMax).toBeCloseTo(12.5, 12);
  });

  it.skipIf(!FACES.every((f) => existsSync(f)))('equal the polygons\u2019 bounds exactly on real letters', async () => {
    for (const path of FACES) {
      const { font } = await parseTypefaceBytes(readFileSync(path));
      for (const letter of 'bdhkgQ&') {
        const commands = font.charToGlyph(letter).path.commands as PathCommand[];
        expect(commandsBounds(commands), `${path} ${letter}`).toEqual(polygonBounds(commandsToPolygons(commands)));
      }
    }
  });
});
