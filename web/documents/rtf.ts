// Plain text of an RTF document: destinations that hold no body text (font, colour, style and list
// tables, pictures, "\*" groups) are dropped; paragraph marks become line breaks; hex and Unicode
// escapes are decoded with the document's code page for the hex ones.

const SKIPPED_DESTINATIONS = new Set([
  'fonttbl', 'colortbl', 'stylesheet', 'listtable', 'listoverridetable', 'info', 'pict', 'header',
  'footer', 'headerl', 'headerr', 'footerl', 'footerr', 'rsidtbl', 'generator', 'xmlnstbl',
  'themedata', 'colorschememapping', 'latentstyles', 'datastore', 'object', 'filetbl', 'revtbl',
]);

const BREAKS: Record<string, string> = { par: '\n', line: '\n', sect: '\n\n', page: '\n\n', tab: '\t', cell: '\t', row: '\n' };
const SYMBOLS: Record<string, string> = {
  emdash: '\u2014', endash: '\u2013', lquote: '\u2018', rquote: '\u2019', ldblquote: '\u201c',
  rdblquote: '\u201d', bullet: '\u2022', emspace: '\u2003', enspace: '\u2002', qmspace: '\u2005',
};

function codePageDecoder(rtf: string): TextDecoder {
  const page = /\\ansicpg(\d+)/.exec(rtf)?.[1] ?? '1252';
  try {
    return new TextDecoder(`windows-${page}`);
  } catch {
    return new TextDecoder('windows-1252');
  }
}

export function rtfToText(rtf: string): string {
  const decoder = codePageDecoder(rtf);
  let out = '';
  // Per group: whether its text is skipped, and how many fallback characters follow "\u".
  const stack: { skip: boolean; uc: number }[] = [];
  let skip = false;
  let uc = 1;
  let pendingSkip = 0;
  let hexBytes: number[] = [];
  const flushHex = () => {
    if (hexBytes.length === 0) return;
    if (!skip) out += decoder.decode(new Uint8Array(hexBytes));
    hexBytes = [];
  };
  const emit = (text: string) => {
    if (pendingSkip > 0) {
      const dropped = Math.min(pendingSkip, text.length);
      pendingSkip -= dropped;
      text = text.slice(dropped);
    }
    if (!skip && text) out += text;
  };
  let i = 0;
  while (i < rtf.length) {
    const c = rtf[i];
    if (c === '{') {
      flushHex();
      stack.push({ skip, uc });
      i++;
      if (rtf.startsWith('\\*', i)) skip = true;
      continue;
    }
    if (c === '}') {
      flushHex();
      const top = stack.pop();
      if (top) ({ skip, uc } = top);
      pendingSkip = 0;
      i++;
      continue;
    }
    if (c === '\\') {
      const next = rtf[i + 1] ?? '';
      if (next === "'") {
        const byte = parseInt(rtf.slice(i + 2, i + 4), 16);
        i += 4;
        if (pendingSkip > 0) {
          pendingSkip--;
          continue;
        }
        if (Number.isFinite(byte)) hexBytes.push(byte);
        continue;
      }
      flushHex();
      if (next === '\\' || next === '{' || next === '}') {
        emit(next);
        i += 2;
        continue;
      }
      if (next === '~') { emit('\u00a0'); i += 2; continue; }
      if (next === '-' || next === '*') { i += 2; continue; }
      if (next === '_') { emit('\u2011'); i += 2; continue; }
      if (next === '\n' || next === '\r') { emit('\n'); i += 2; continue; }
      const word = /^([a-zA-Z]{1,32})(-?\d{1,10})? ?/.exec(rtf.slice(i + 1, i + 50));
      if (!word) { i += 2; continue; }
      i += 1 + word[0].length;
      const [, name, param] = word;
      if (SKIPPED_DESTINATIONS.has(name)) { skip = true; continue; }
      if (name === 'uc') { uc = Math.max(0, Number(param ?? 1)); continue; }
      if (name === 'u' && param !== undefined) {
        let code = Number(param);
        if (code < 0) code += 65536;
        emit(String.fromCharCode(code));
        pendingSkip = uc;
        continue;
      }
      if (name in BREAKS) { emit(BREAKS[name]); continue; }
      if (name in SYMBOLS) { emit(SYMBOLS[name]); continue; }
      continue;
    }
    if (c === '\r' || c === '\n') { i++; continue; }
    flushHex();
    emit(c);
    i++;
  }
  flushHex();
  return out.replace(/[ \t]+\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
}
