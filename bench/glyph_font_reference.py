"""The reference for bench/glyph-font.ts: fontTools' fontBuilder writing the same glyphs, metrics,
cmap and pair kerning (a GPOS kern feature). Prints {"ms": mean milliseconds per font}."""
import io
import json
import sys
import time

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPointPen


def build(data):
    glyphs = data["glyphs"]
    names = [".notdef"] + [f"u{g['unicode']:04X}" for g in glyphs[1:]]
    fb = FontBuilder(1024, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({g["unicode"]: n for g, n in zip(glyphs[1:], names[1:])})
    outlines = {}
    for g, name in zip(glyphs, names):
        pen = TTGlyphPointPen(None)
        for c in g["contours"]:
            pen.beginPath()
            for p in c["points"]:
                pen.addPoint((p["x"], p["y"]), "line" if p["onCurve"] else None)
            pen.endPath()
        outlines[name] = pen.glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({n: (g["advanceWidth"], outlines[n].xMin if hasattr(outlines[n], "xMin") else 0) for g, n in zip(glyphs, names)})
    fb.setupHorizontalHeader(ascent=799, descent=-143)
    fb.setupNameTable({"familyName": "Bench", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    by_code = {g["unicode"]: n for g, n in zip(glyphs, names)}
    rules = "\n".join(f"pos {by_code[k['left']]} {by_code[k['right']]} {k['value']};" for k in data["kerning"])
    fb.addOpenTypeFeatures(f"feature kern {{\n{rules}\n}} kern;")
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    min_ms = float(sys.argv[2])
    build(data)
    calls, start = 0, time.perf_counter()
    while (time.perf_counter() - start) * 1000 < min_ms or calls < 3:
        build(data)
        calls += 1
    json.dump({"ms": (time.perf_counter() - start) * 1000 / calls}, sys.stdout)


if __name__ == "__main__":
    main()
