// Per-pair nudges from the stage become real kerning in the kit's font: one more pair-positioning
// lookup in the `kern` feature, so every app that kerns applies them on top of the font's own.
//
// The font's GPOS stays byte for byte; fresh script, feature and lookup lists are written in
// front of it, every lookup as an extension lookup whose 32-bit offsets reach back into the old
// bytes however large they are, and the new pair subtables after it. A font
// without GPOS gets one, carrying its legacy `kern` pairs too: shapers ignore that table once a
// GPOS exists.
import { ByteReader, ByteWriter, FontFormatError, plainBytes } from './binary';
import { readCmap } from './cmap';
import { EXTENSION, pairSubtables, writeGposKerning, type GlyphPair } from './pairKerning';
import { assembleFont, readDirectory, readTables, relayoutFont } from './sfnt';

export interface NudgeOutcome {
  bytes: Uint8Array;
  /** Pair keys written into the font, with the value in font units. */
  baked: Record<string, number>;
}

/** The nudged pairs as glyph pairs: round(nudge × units per em); unmapped and zero pairs left out. */
export function nudgePairs(tables: Map<string, Uint8Array>, perPair: Record<string, number>): { pairs: GlyphPair[]; baked: Record<string, number> } {
  const head = tables.get('head');
  const cmap = tables.get('cmap');
  if (!head || !cmap) return { pairs: [], baked: {} };
  const upem = new ByteReader(head).u16(18);
  const glyphOf = readCmap(cmap);
  const pairs: GlyphPair[] = [];
  const baked: Record<string, number> = {};
  for (const [key, nudge] of Object.entries(perPair)) {
    const chars = Array.from(key);
    if (chars.length !== 2 || !Number.isFinite(nudge)) continue;
    const value = Math.round(nudge * upem);
    const left = glyphOf?.(chars[0].codePointAt(0)!);
    const right = glyphOf?.(chars[1].codePointAt(0)!);
    if (value === 0 || left === undefined || right === undefined) continue;
    pairs.push({ left, right, value });
    baked[key] = value;
  }
  return { pairs, baked };
}

/** Horizontal format-0 pairs of a legacy `kern` table (Microsoft version 0). */
export function legacyKernPairs(kern: Uint8Array | undefined): GlyphPair[] {
  if (!kern || kern.length < 4) return [];
  const r = new ByteReader(kern);
  if (r.u16(0) !== 0) return [];
  const out: GlyphPair[] = [];
  let at = 4;
  for (let t = 0, n = r.u16(2); t < n; t++) {
    const length = r.u16(at + 2);
    const coverage = r.u16(at + 4);
    const horizontal = (coverage & 1) === 1 && (coverage & 0b110) === 0;
    if (horizontal && coverage >> 8 === 0) {
      const count = r.u16(at + 6);
      for (let i = 0; i < count; i++) {
        const p = at + 14 + 6 * i;
        out.push({ left: r.u16(p), right: r.u16(p + 2), value: r.i16(p + 4) });
      }
    }
    at += length;
  }
  return out;
}

interface LangSys {
  required: number;
  features: number[];
}
interface Script {
  tag: string;
  defaultLang: LangSys | null;
  langs: { tag: string; sys: LangSys }[];
}
interface Lookup {
  type: number;
  flag: number;
  markSet: number | null;
  /** Absolute positions of the subtables in the old table (through any extension). */
  subtables: number[];
}
interface Feature {
  tag: string;
  /** Absolute position of the old feature table, for its params offset. */
  at: number;
  params: number;
  lookups: number[];
}

function readLangSys(r: ByteReader, at: number): LangSys {
  const count = r.u16(at + 4);
  return { required: r.u16(at + 2), features: Array.from({ length: count }, (_, i) => r.u16(at + 6 + 2 * i)) };
}

function readGpos(gpos: Uint8Array) {
  const r = new ByteReader(gpos);
  const major = r.u16(0);
  const minor = r.u16(2);
  if (major !== 1 || minor > 1) throw new FontFormatError(`GPOS version ${major}.${minor} is not known`);
  const scriptList = r.u16(4);
  const featureList = r.u16(6);
  const lookupList = r.u16(8);
  const featureVariations = minor === 1 ? r.u32(10) : 0;
  const scripts: Script[] = [];
  for (let i = 0, n = scriptList ? r.u16(scriptList) : 0; i < n; i++) {
    const at = scriptList + r.u16(scriptList + 2 + 6 * i + 4);
    const defaultOff = r.u16(at);
    const langs = [];
    for (let j = 0, m = r.u16(at + 2); j < m; j++) {
      const rec = at + 4 + 6 * j;
      langs.push({ tag: r.tag(rec), sys: readLangSys(r, at + r.u16(rec + 4)) });
    }
    scripts.push({ tag: r.tag(scriptList + 2 + 6 * i), defaultLang: defaultOff ? readLangSys(r, at + defaultOff) : null, langs });
  }
  const features: Feature[] = [];
  for (let i = 0, n = featureList ? r.u16(featureList) : 0; i < n; i++) {
    const rec = featureList + 2 + 6 * i;
    const at = featureList + r.u16(rec + 4);
    const count = r.u16(at + 2);
    features.push({ tag: r.tag(rec), at, params: r.u16(at), lookups: Array.from({ length: count }, (_, k) => r.u16(at + 4 + 2 * k)) });
  }
  const lookups: Lookup[] = [];
  for (let i = 0, n = lookupList ? r.u16(lookupList) : 0; i < n; i++) {
    const at = lookupList + r.u16(lookupList + 2 + 2 * i);
    let type = r.u16(at);
    const flag = r.u16(at + 2);
    const count = r.u16(at + 4);
    let subtables = Array.from({ length: count }, (_, k) => at + r.u16(at + 6 + 2 * k));
    if (type === EXTENSION && count > 0) {
      type = r.u16(subtables[0] + 2);
      subtables = subtables.map((ext) => ext + r.u32(ext + 4));
    }
    lookups.push({ type, flag, markSet: flag & 0x10 ? r.u16(at + 6 + 2 * count) : null, subtables });
  }
  return { minor, scripts, features, lookups, featureVariations };
}

function u16Offset(v: number, what: string): number {
  if (v < 0 || v > 0xffff) throw new FontFormatError(`GPOS: ${what} is out of reach of a 16-bit offset`);
  return v;
}

function writeLangSys(w: ByteWriter, sys: LangSys): void {
  w.u16(0);
  w.u16(sys.required);
  w.u16(sys.features.length);
  for (const f of sys.features) w.u16(f);
}

const langSysSize = (sys: LangSys) => 6 + 2 * sys.features.length;

/** The GPOS with one more lookup of `pairs` in every `kern` feature (a new one when there is none). */
export function addPairLookup(gpos: Uint8Array, pairs: readonly GlyphPair[]): Uint8Array {
  const old = readGpos(gpos);
  const newLookup = old.lookups.length;
  const features = old.features.map((f) => ({ ...f, lookups: f.tag === 'kern' ? [...f.lookups, newLookup] : f.lookups }));
  const scripts = old.scripts;
  if (!features.some((f) => f.tag === 'kern')) {
    const index = features.length;
    features.push({ tag: 'kern', at: -1, params: 0, lookups: [newLookup] });
    const add = (sys: LangSys | null) => sys && sys.features.push(index);
    for (const s of scripts) {
      add(s.defaultLang);
      s.langs.forEach((l) => add(l.sys));
    }
  }
  const subs = pairSubtables(pairs);
  // The new subtables are marked by negative positions, -1 - (bytes before them after the old table).
  let after = 0;
  const newSubtables = subs.map((sub) => {
    const mark = -1 - after;
    after += sub.length;
    return mark;
  });
  const lookups: Lookup[] = [...old.lookups, { type: 2, flag: 0, markSet: null, subtables: newSubtables }];
  const lookupSize = (l: Lookup) => 6 + 2 * l.subtables.length + (l.markSet !== null ? 2 : 0);

  // Written twice: once to learn the size of what goes in front of the old bytes, then for real.
  const build = (prefix: number): Uint8Array => {
    const w = new ByteWriter();
    const headerSize = old.minor === 1 ? 14 : 10;
    const scriptListAt = headerSize;
    const scriptListSize =
      2 +
      scripts.reduce(
        (sum, s) => sum + 6 + 4 + 6 * s.langs.length + (s.defaultLang ? langSysSize(s.defaultLang) : 0) + s.langs.reduce((t, l) => t + langSysSize(l.sys), 0),
        0,
      );
    const featureListAt = scriptListAt + scriptListSize;
    const featureListSize = 2 + features.reduce((sum, f) => sum + 6 + 4 + 2 * f.lookups.length, 0);
    const lookupListAt = featureListAt + featureListSize;

    w.u16(1);
    w.u16(old.minor);
    w.u16(scriptListAt);
    w.u16(featureListAt);
    w.u16(lookupListAt);
    if (old.minor === 1) w.u32(old.featureVariations ? prefix + old.featureVariations : 0);

    // ScriptList: records, then each script with its language systems right behind it.
    w.u16(scripts.length);
    let at = 2 + 6 * scripts.length;
    for (const s of scripts) {
      for (const c of s.tag) w.u8(c.charCodeAt(0));
      w.u16(at);
      at += 4 + 6 * s.langs.length + (s.defaultLang ? langSysSize(s.defaultLang) : 0) + s.langs.reduce((t, l) => t + langSysSize(l.sys), 0);
    }
    for (const s of scripts) {
      let sysAt = 4 + 6 * s.langs.length;
      w.u16(s.defaultLang ? sysAt : 0);
      if (s.defaultLang) sysAt += langSysSize(s.defaultLang);
      w.u16(s.langs.length);
      for (const l of s.langs) {
        for (const c of l.tag) w.u8(c.charCodeAt(0));
        w.u16(sysAt);
        sysAt += langSysSize(l.sys);
      }
      if (s.defaultLang) writeLangSys(w, s.defaultLang);
      for (const l of s.langs) writeLangSys(w, l.sys);
    }

    // FeatureList: records, then the feature tables in order.
    w.u16(features.length);
    let featureAt = 2 + 6 * features.length;
    for (const f of features) {
      for (const c of f.tag) w.u8(c.charCodeAt(0));
      w.u16(featureAt);
      featureAt += 4 + 2 * f.lookups.length;
    }
    featureAt = featureListAt + 2 + 6 * features.length;
    for (const f of features) {
      w.u16(f.params ? u16Offset(prefix + f.at + f.params - featureAt, 'feature parameters') : 0);
      w.u16(f.lookups.length);
      for (const l of f.lookups) w.u16(l);
      featureAt += 4 + 2 * f.lookups.length;
    }

    // LookupList: every old lookup rewritten as an extension lookup whose 32-bit offsets reach its
    // subtables where they now lie, then the new one, whose pair subtables follow the old bytes.
    w.u16(lookups.length);
    let lookupAt = 2 + 2 * lookups.length;
    for (const l of lookups) {
      w.u16(u16Offset(lookupAt, 'a lookup'));
      lookupAt += lookupSize(l) + 8 * l.subtables.length;
    }
    lookupAt = lookupListAt + 2 + 2 * lookups.length;
    let dataAt = prefix + gpos.length;
    for (const l of lookups) {
      const size = lookupSize(l);
      w.u16(EXTENSION);
      w.u16(l.flag);
      w.u16(l.subtables.length);
      l.subtables.forEach((_, i) => w.u16(size + 8 * i));
      if (l.markSet !== null) w.u16(l.markSet);
      l.subtables.forEach((target, i) => {
        const ext = lookupAt + size + 8 * i;
        // New pair subtables have negative positions: their place after the old bytes.
        const where = target < 0 ? dataAt + (-target - 1) : prefix + target;
        w.u16(1);
        w.u16(l.type);
        w.u32(where - ext);
      });
      lookupAt += size + 8 * l.subtables.length;
    }
    return w.result();
    return w.result();
  };
  const size = build(0).length;
  const front = build(size);
  const out = new ByteWriter();
  out.bytes(front);
  out.bytes(gpos);
  for (const sub of subs) out.bytes(sub);
  return out.result();
}

/** Writes the nudges into the font's kerning; a font without any nudge that maps stays as it is. */
export function bakeNudges(font: Uint8Array, perPair: Record<string, number> | undefined): NudgeOutcome {
  const bytes = plainBytes(font);
  const tables = readTables(bytes);
  const { pairs, baked } = nudgePairs(tables, perPair ?? {});
  if (pairs.length === 0) return { bytes, baked: {} };
  const gpos = tables.get('GPOS');
  if (gpos) return { bytes: relayoutFont(bytes, new Map([['GPOS', addPairLookup(gpos, pairs)]])), baked };
  // A new GPOS replaces the legacy table for shapers: carry its pairs, the nudges added on top.
  const merged = new Map<number, GlyphPair>();
  for (const p of [...legacyKernPairs(tables.get('kern')), ...pairs]) {
    const key = p.left * 0x10000 + p.right;
    const had = merged.get(key);
    merged.set(key, { ...p, value: (had?.value ?? 0) + p.value });
  }
  tables.set('GPOS', writeGposKerning([...merged.values()]));
  return { bytes: assembleFont(tables, readDirectory(bytes).sfntVersion), baked };
}
