// Text of a Word document: the paragraphs of "word/document.xml" inside its zip container.
export class WordReadError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'WordReadError';
  }
}

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeXmlText(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name: string) => {
    if (name[0] === '#') {
      const code = name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10);
      return Number.isFinite(code) && code >= 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return ENTITIES[name] ?? whole;
  });
}

/** Paragraph texts of a WordprocessingML body: each paragraph's runs joined, tabs and breaks kept. */
export function wordBodyText(xml: string): string {
  const paragraphs: string[] = [];
  const paragraph = /<w:p[\s>][\s\S]*?<\/w:p>|<w:p\/>/g;
  const piece = /<w:t(?:\s[^>]*)?>([\s\S]*?)<\/w:t>|<w:tab\/>|<w:br\/>|<w:cr\/>/g;
  for (const [p] of xml.matchAll(paragraph)) {
    let text = '';
    for (const m of p.matchAll(piece)) {
      if (m[1] !== undefined) text += decodeXmlText(m[1]);
      else text += m[0] === '<w:tab/>' ? '\t' : '\n';
    }
    paragraphs.push(text);
  }
  return paragraphs.join('\n').replace(/\n{3,}/g, '\n\n').trim();
}

/** Reads a .docx file's body text. Throws WordReadError with words the user can read. */
export async function readWordText(bytes: Uint8Array, name: string): Promise<string> {
  const { default: JSZip } = await import('jszip');
  let zip;
  try {
    zip = await JSZip.loadAsync(bytes);
  } catch {
    throw new WordReadError(`${name} is not a Word document Typestead can open`);
  }
  const body = zip.file('word/document.xml');
  if (!body) throw new WordReadError(`${name} has no document body inside`);
  return wordBodyText(await body.async('string'));
}
