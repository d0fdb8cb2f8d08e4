// Menu paths a model cites are checked against InDesign's real menus: a small model can invent a
// plausible "Type > Kerning Settings" that does not exist, and a student would hunt for it.
import { readFileSync } from 'node:fs';

const MENUS = JSON.parse(readFileSync(new URL('./indesign-menus.json', import.meta.url), 'utf8'));
const ROOTS = ['File', 'Edit', 'Layout', 'Type', 'Object', 'Table', 'View', 'Window', 'Help', 'InDesign'];
const key = (s) => s.toLowerCase().replace(/[^a-z0-9>&/]+/g, ' ').replace(/\s*>\s*/g, '>').trim();
const KNOWN = new Map(MENUS.map((m) => [key(m), m]));

// A menu item is a run of capitalised words, with the small words menus use between them
// ("Margins and Columns", "Table of Contents").
const ITEM = "[A-Z][\\w&/'-]*(?:\\s+(?:(?:and|of|to|in|for|&)\\s+)?[A-Z][\\w&/'-]*){0,5}";

export function citedMenus(text) {
  const re = new RegExp(`\\b(?:${ROOTS.join('|')})(?:\\s*>\\s*${ITEM})+`, 'g');
  return [...new Set(String(text).match(re) ?? [])].map((m) => m.replace(/[\s.,;:]+$/, ''));
}

function similarity(a, b) {
  const wa = new Set(key(a).split(/[\s>]+/));
  const wb = new Set(key(b).split(/[\s>]+/));
  let shared = 0;
  for (const w of wa) if (wb.has(w)) shared++;
  return shared / Math.max(wa.size, wb.size);
}

export function checkMenus(text) {
  return citedMenus(text).map((cited) => {
    const k = key(cited);
    // A citation may stop at a submenu or run on into the words after the item ("Save As Lastname").
    const exact = KNOWN.get(k) ?? [...KNOWN.entries()].find(([known]) => known.startsWith(`${k}>`) || k.startsWith(`${known}>`) || k.startsWith(`${known} `))?.[1];
    if (exact) return { cited, found: true, suggestion: null, lookup: null };
    const best = MENUS.map((m) => [m, similarity(cited, m)]).sort((a, b) => b[1] - a[1])[0];
    const last = cited.split('>').pop().trim();
    return { cited, found: false, suggestion: best && best[1] >= 0.34 ? best[0] : null, lookup: `https://helpx.adobe.com/search.html?q=${encodeURIComponent(`InDesign ${last}`)}` };
  });
}
