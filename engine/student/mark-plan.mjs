// Marking a screenshot and building a lesson from a brief: one model request each, answered as
// JSON and checked before it reaches the page.
import { EngineError } from '../errors.mjs';
import { extractJson } from '../suggest/picks.mjs';

const clamp01 = (n) => Math.min(1, Math.max(0, n));
const text = (v, max) => (typeof v === 'string' ? v.trim().slice(0, max) : typeof v === 'number' ? String(v) : '');

export function cleanMarks(json) {
  const marks = [];
  for (const m of Array.isArray(json?.marks) ? json.marks : []) {
    const x = Number(m?.x);
    const y = Number(m?.y);
    if (!Number.isFinite(x) || !Number.isFinite(y)) continue;
    marks.push({ n: Number.isInteger(m.n) ? m.n : marks.length + 1, x: clamp01(x), y: clamp01(y), label: text(m.label, 60) });
    if (marks.length === 3) break;
  }
  return { marks, note: text(json?.note, 200) };
}

// What marking reads of a request body, taken where the body was parsed (a work thread): hold
// keeps the picture there and gives a stand-in that starts as the picture does.
export function markInput(body, hold = (picture) => picture) {
  return { model: body.model, image: hold(body.image), guide: text(body.guide, 6000) };
}

// work: the request's job on a work thread, which sends the picture it holds upstream.
export async function markPicture({ models, input, signal, work }) {
  const model = models.requireModel(input.model);
  if (typeof input.image !== 'string' || !/^data:image\/(png|jpe?g|webp);base64,/i.test(input.image)) {
    throw new EngineError('bad_request', 'Attach a JPEG, PNG or WebP picture to mark.');
  }
  if (!model.supportsVision) return { marks: [], note: `${model.label} cannot see pictures, so nothing was marked.` };
  const result = await models.chat({
    model: model.id,
    maxTokens: 400,
    temperature: 0.1,
    signal,
    work,
    messages: [
      { role: 'system', content: 'You look at a screenshot of a student\'s screen and the guide\'s numbered instructions. Mark up to three places on the screenshot where the student must look or click for those steps. Answer JSON only: {"marks":[{"n":1,"x":0.42,"y":0.13,"label":"Margins and Columns"}],"note":"<one sentence>"}. x and y are fractions of the picture width and height from the top left; n is the instruction number. Mark nothing you cannot actually see.' },
      { role: 'user', content: [{ type: 'text', text: `The guide said:\n${input.guide}` }, { type: 'image_url', image_url: { url: input.image } }] },
    ],
  });
  return cleanMarks(extractJson(result.text));
}

export function cleanPlan(json, from) {
  const plan = json?.plan ?? json;
  const steps = (Array.isArray(plan?.steps) ? plan.steps : []).map((s) => ({
    title: text(s?.title, 120),
    why: text(s?.why, 600),
    everyday: text(s?.everyday, 400),
    how: (Array.isArray(s?.how) ? s.how : []).map((h) => text(h, 300)).filter(Boolean).slice(0, 10),
    check: text(s?.check, 300),
  })).filter((s) => s.title).slice(0, 20);
  const facts = (Array.isArray(plan?.facts) ? plan.facts : []).map((f) => ({ label: text(f?.label, 80), value: text(f?.value, 300) })).filter((f) => f.label && f.value).slice(0, 20);
  return { title: text(plan?.title, 120) || from || 'Your brief', from, steps, facts };
}

// What a plan reads of a request body, taken where the body was parsed (a work thread): a brief of
// megabytes is cut there, and only what the model is sent comes to the thread that answers.
export function planInput(body) {
  return { model: body.model, name: text(body.brief?.name, 200), brief: text(body.brief?.text, 60000) };
}

// work: the request's job on a work thread, which asks the model from there.
export async function planFromBrief({ models, input, signal, work }) {
  const model = models.requireModel(input.model);
  const { name, brief } = input;
  if (brief.length < 40) throw new EngineError('bad_request', 'The brief is too short to build steps from. Drop the whole brief.');
  const result = await models.chat({
    model: model.id,
    maxTokens: 3000,
    temperature: 0.3,
    signal,
    work,
    messages: [
      { role: 'system', content: 'You turn a design-class assignment brief into a lesson a first-year student can follow in InDesign on a Mac. Answer JSON only: {"title":"...","facts":[{"label":"Due","value":"..."}],"steps":[{"title":"short imperative","why":"the design reason","everyday":"an everyday comparison","how":["numbered actions with real menu paths"],"check":"how the student knows the step is done"}]}. Facts are copied from the brief (due date, size, pages, file name, typefaces). Five to twelve steps in the order the work is done. Never invent requirements the brief does not state.' },
      { role: 'user', content: `Brief${name ? ` (${name})` : ''}:\n${brief}` },
    ],
  });
  const plan = cleanPlan(extractJson(result.text), name);
  if (!plan.steps.length) throw new EngineError('provider_unavailable', 'The model answered, but not with steps Typestead could read. Try again.', { status: 502 });
  return { plan };
}
