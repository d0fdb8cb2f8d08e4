// The caret of an editable box, counted in characters (code points) from the start of its text,
// so it survives the box's content being rebuilt.

export function caretOffset(root: HTMLElement): number | null {
  const sel = root.ownerDocument.getSelection();
  if (!sel || sel.rangeCount === 0) return null;
  const range = sel.getRangeAt(0);
  if (!root.contains(range.endContainer)) return null;
  const before = root.ownerDocument.createRange();
  before.selectNodeContents(root);
  before.setEnd(range.endContainer, range.endOffset);
  return Array.from(before.toString()).length;
}

export function placeCaret(root: HTMLElement, chars: number): void {
  const doc = root.ownerDocument;
  const sel = doc.getSelection();
  if (!sel) return;
  const walker = doc.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let left = chars;
  let node = walker.nextNode() as Text | null;
  let last: Text | null = null;
  while (node) {
    const points = Array.from(node.data);
    if (left <= points.length) {
      const units = points.slice(0, left).join('').length;
      const range = doc.createRange();
      range.setStart(node, units);
      range.collapse(true);
      sel.removeAllRanges();
      sel.addRange(range);
      return;
    }
    left -= points.length;
    last = node;
    node = walker.nextNode() as Text | null;
  }
  const range = doc.createRange();
  if (last) range.setStart(last, last.data.length);
  else range.setStart(root, root.childNodes.length);
  range.collapse(true);
  sel.removeAllRanges();
  sel.addRange(range);
}
