// Body text of an HTML document, without scripts, styles and noscript parts. Parsed with the
// page's own parser, which never runs scripts or loads anything for a parsed document.

export function htmlToText(html: string): string {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  doc.querySelectorAll('script, style, noscript, template').forEach((node) => node.remove());
  const body = doc.body ?? doc.documentElement;
  // Block elements end a line; innerText is not available on a detached document.
  body.querySelectorAll('p, div, li, h1, h2, h3, h4, h5, h6, br, tr, section, article, header, footer, blockquote, pre')
    .forEach((node) => node.append(doc.createTextNode('\n')));
  return (body.textContent ?? '')
    .replace(/[ \t\u00a0]+/g, ' ')
    .replace(/ ?\n ?/g, '\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}
