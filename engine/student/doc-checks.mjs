// Comparing the open InDesign document with an assignment's document checks. Each check names
// what it measures; the answer is met, not met, your call or can't check, with what to do.
const TOL = 0.02;
const fmt = (n) => (Number.isFinite(n) ? Number(n.toFixed(2)).toString() : '?');

function ownStyles(doc) {
  return (doc.paragraphStyles ?? []).map((s) => s?.name).filter((n) => typeof n === 'string' && !/^\[.*\]$/.test(n));
}

const EVALUATORS = {
  pages(check, doc) {
    if (!Number.isFinite(doc.pages)) return ['cant_check', 'InDesign did not say how many pages the document has.'];
    if (check.equals && doc.pages !== check.equals) return ['not_met', `The document has ${doc.pages} page(s); the brief asks for ${check.equals}. Add or remove pages in the Pages panel (Window > Pages).`];
    if (check.min && doc.pages < check.min) return ['not_met', `The document has ${doc.pages} page(s); the brief asks for at least ${check.min}. Add pages in the Pages panel (Window > Pages).`];
    return ['met', `The document has ${doc.pages} page(s).`];
  },
  pageSize(check, doc) {
    const w = doc.pageWidth;
    const h = doc.pageHeight;
    if (!Number.isFinite(w) || !Number.isFinite(h)) return ['cant_check', 'InDesign did not say the page size.'];
    if (Math.abs(w - check.width) <= TOL && Math.abs(h - check.height) <= TOL) return ['met', `The page is ${fmt(w)} x ${fmt(h)} in.`];
    if (Math.abs(w - check.height) <= TOL && Math.abs(h - check.width) <= TOL) return ['not_met', `The page is ${fmt(w)} x ${fmt(h)} in: the right size turned the wrong way. In File > Document Setup, click the other Orientation.`];
    return ['not_met', `The page is ${fmt(w)} x ${fmt(h)} in; the brief asks for ${fmt(check.width)} x ${fmt(check.height)} in. Change it in File > Document Setup.`];
  },
  margins(check, doc) {
    const m = doc.margins;
    if (!m) return ['cant_check', 'InDesign did not say the margins.'];
    const sides = ['top', 'bottom', 'left', 'right'];
    const small = sides.filter((s) => Number.isFinite(m[s]) && m[s] + TOL < check.min);
    if (small.length) return ['not_met', `The ${small.join(' and ')} margin${small.length > 1 ? 's are' : ' is'} under ${fmt(check.min)} in. Set them in Layout > Margins and Columns (for the master, select it in the Pages panel first).`];
    return ['met', `Every margin is at least ${fmt(check.min)} in.`];
  },
  facingPages(check, doc) {
    if (typeof doc.facingPages !== 'boolean') return ['cant_check', 'InDesign did not say whether facing pages is on.'];
    if (doc.facingPages === check.equals) return ['met', check.equals ? 'Facing pages is on, so you see spreads.' : 'Facing pages is off.'];
    return ['not_met', `Facing pages is ${doc.facingPages ? 'on' : 'off'}; the brief wants it ${check.equals ? 'on' : 'off'}. Change it in File > Document Setup.`];
  },
  paragraphStyles(check, doc) {
    const own = ownStyles(doc);
    if (own.length >= check.min) return ['met', `You have ${own.length} paragraph style(s) of your own: ${own.slice(0, 5).join(', ')}.`];
    return ['not_met', `You have ${own.length} paragraph style(s) of your own; the brief expects at least ${check.min}. Make them in Window > Styles > Paragraph Styles, from text you have already set.`];
  },
  textFrames(check, doc) {
    if (!Number.isFinite(doc.frameCount)) return ['cant_check', 'InDesign did not say how many text frames there are.'];
    if (doc.frameCount >= check.min) return ['met', `The document has ${doc.frameCount} text frame(s).`];
    return ['not_met', `The document has ${doc.frameCount} text frame(s); the brief expects at least ${check.min}.`];
  },
  fonts(check, doc, context) {
    const used = doc.fonts ?? [];
    if (!used.length) return ['cant_check', 'InDesign did not list the fonts the document uses.'];
    const approved = (context.approved ?? []).map((f) => f.toLowerCase());
    const outside = used.filter((f) => !approved.some((a) => String(f).toLowerCase().includes(a)));
    if (!outside.length) return ['met', 'Every font in the document is on the approved list.'];
    return ['not_met', `These fonts are not on the approved list: ${outside.slice(0, 4).join(', ')}. Find them with Type > Find/Replace Font and replace them.`];
  },
};

export function documentChecks(assignment) {
  return (assignment.checks ?? []).filter((c) => c && c.source !== 'file');
}

export function evaluateChecks(assignment, state, problem) {
  const doc = state?.document ?? null;
  return documentChecks(assignment).map((check, i) => {
    const base = { id: check.id ?? `item-${i}`, label: check.label ?? 'A check', why: check.why ?? '', ...(Number.isInteger(check.step) && check.step > 0 ? { step: check.step } : {}) };
    if (!doc) return { ...base, result: 'cant_check', detail: problem ?? 'InDesign did not answer, so this could not be checked.' };
    if (check.kind === 'ask') return { ...base, result: 'your_call', detail: check.detail ?? 'Typestead cannot measure this one. Look at it yourself against the brief.' };
    const evaluate = EVALUATORS[check.kind];
    if (!evaluate) return { ...base, result: 'cant_check', detail: 'Typestead does not know how to check this yet.' };
    const [result, detail] = evaluate(check, doc, { approved: assignment.approvedFamilies });
    return { ...base, result, detail };
  });
}
