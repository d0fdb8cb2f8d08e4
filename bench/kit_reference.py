"""Reference timings for the kit benchmark, with fontTools doing the same work in-process.

  python3 kit_reference.py instance FONT AXES_JSON RUNS   fontTools' instancer, parse to bytes out
  python3 kit_reference.py kit FONT AXES_JSON RUNS        instancer, tracking, renaming and a stored ZIP
  python3 kit_reference.py build OUT TARGET_BYTES         writes a variable font of about that size

Prints one JSON document with the median milliseconds.
"""
import io
import json
import logging
import statistics
import sys
import time
import zipfile

from fontTools.ttLib import TTFont


def instance_bytes(data, axes):
    from fontTools.varLib import instancer

    font = TTFont(io.BytesIO(data))
    limits = {a.axisTag: axes.get(a.axisTag, a.defaultValue) for a in font["fvar"].axes}
    static = instancer.instantiateVariableFont(font, limits)
    return static


def run_instance(data, axes):
    out = io.BytesIO()
    instance_bytes(data, axes).save(out)
    return out.getvalue()


def run_kit(data, axes):
    font = instance_bytes(data, axes)
    upem = font["head"].unitsPerEm
    hmtx = font["hmtx"]
    for name, (adv, lsb) in list(hmtx.metrics.items()):
        hmtx.metrics[name] = (min(65535, adv + round(0.02 * upem)), lsb)
    family = "Bench (TS +0.020em)"
    for rec in font["name"].names:
        if rec.nameID in (1, 16):
            rec.string = family
        elif rec.nameID == 4:
            rec.string = family + " Regular"
        elif rec.nameID == 6:
            rec.string = "BenchTS0020em-Regular"
    out = io.BytesIO()
    font.save(out)
    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as z:
        z.writestr("bench.ttf", out.getvalue())
        z.writestr("recipe.css", "/* css */\n")
        z.writestr("recipe.json", "{}\n")
        z.writestr("README.txt", "readme\n")
    return archive.getvalue()


def build(out, target_bytes):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib.tables.TupleVariation import TupleVariation

    points_per_glyph = 240
    per_glyph = points_per_glyph * 6  # glyf plus gvar bytes, roughly
    count = max(2, int(target_bytes) // per_glyph)
    names = [".notdef"] + [f"g{i}" for i in range(count)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0xE000 + i: f"g{i}" for i in range(min(count, 6000))})
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    variations = {}
    for i in range(count):
        pen = TTGlyphPen(None)
        for c in range(4):
            n = points_per_glyph // 4
            pen.moveTo((c * 200 + (i % 37), 0))
            for k in range(1, n - 1):
                pen.lineTo((c * 200 + (k * 13 + i) % 180, (k * 29 + c * 7) % 700))
            pen.closePath()
        g = pen.glyph()
        glyphs[f"g{i}"] = g
        n = len(g.coordinates) + 4  # the pen may merge a closing point into the start
        variations[f"g{i}"] = [
            TupleVariation({"wght": (0, 1.0, 1.0)}, [((k * 7 + i) % 60 - 30, (k * 3) % 40 - 20) for k in range(n)]),
            TupleVariation({"wdth": (0, 1.0, 1.0)}, [((k * 11) % 90 - 45, 0) if k % 3 else None for k in range(n)]),
        ]
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    fb.setupHorizontalMetrics({n: (800, getattr(glyf[n], "xMin", 0)) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Bench VF", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    fb.setupFvar([("wght", 100, 400, 900, "Weight"), ("wdth", 50, 100, 200, "Width")], [])
    fb.setupGvar(variations)
    fb.save(out)
    return {"glyphs": count + 1}


def main():
    logging.disable(logging.WARNING)
    cmd = sys.argv[1]
    if cmd == "build":
        print(json.dumps(build(sys.argv[2], sys.argv[3])))
        return
    path, axes, runs = sys.argv[2], json.loads(sys.argv[3]), int(sys.argv[4])
    with open(path, "rb") as f:
        data = f.read()
    work = run_instance if cmd == "instance" else run_kit
    work(data, axes)  # warm-up: imports and caches
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work(data, axes)
        times.append((time.perf_counter() - start) * 1000)
    print(json.dumps({"medianMs": statistics.median(times)}))


if __name__ == "__main__":
    main()
