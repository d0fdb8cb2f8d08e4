// The two-voice mentor. The guide says what to do next, in the app, step by step; the mentor
// says why it matters. Both answer the same question at once, and their tokens are interleaved
// in one event stream, each tagged with its voice.
import { EngineError } from '../errors.mjs';
import { streamErrorData, isAbort } from '../http/stream-errors.mjs';
import { checkMenus } from './menu-checks.mjs';

export const VOICES = ['guide', 'mentor'];
const MAX_HISTORY = 16;

const AUTHORING = /\b(write|draft|compose|make|design|create|do)\b[^.?!]{0,40}\b(for me|my (poem|poems|essay|reflection|comment|post|copy|text|paragraph|caption|layout|spread|book|assignment))\b/i;

export function asksForAuthoring(question) {
  return AUTHORING.test(String(question ?? ''));
}

function stepLines(step, i, total) {
  if (!step) return '';
  return [`Step ${i + 1} of ${total}: ${step.title}`, step.why && `Why: ${step.why}`, ...(step.how ?? []).map((h, k) => `${k + 1}. ${h}`), step.check && `Check: ${step.check}`].filter(Boolean).join('\n');
}

function lessonContext(lesson, stepIndex) {
  const steps = lesson.steps ?? [];
  const i = Number.isInteger(stepIndex) && stepIndex >= 0 && stepIndex < steps.length ? stepIndex : 0;
  const facts = (lesson.brief?.facts ?? []).map((f) => `- ${f.label}: ${f.value}`).join('\n');
  const hand = lesson.handIn ? [`Hand-in: ${lesson.handIn.files ?? ''} ${lesson.handIn.format ?? ''}`.trim(), lesson.handIn.fileName && `File name: ${lesson.handIn.fileName}`, ...(lesson.handIn.limits ?? [])].filter(Boolean).join('\n') : '';
  return [
    `Assignment: ${lesson.title}${lesson.courseLabel ? ` (${lesson.courseLabel})` : ''}`,
    facts && `Brief facts:\n${facts}`,
    hand,
    `All steps: ${steps.map((s, k) => `${k + 1}. ${s.title}`).join(' | ')}`,
    `The student is on:\n${stepLines(steps[i], i, steps.length)}`,
    lesson.pitfalls?.length && `Common pitfalls: ${lesson.pitfalls.join(' | ')}`,
    lesson.approvedFamilies?.length && `Approved typefaces: ${lesson.approvedFamilies.join(', ')}`,
    lesson.never?.length && `Never: ${lesson.never.join(' | ')}`,
    lesson.mentorNotes && `Notes for the mentor: ${lesson.mentorNotes}`,
  ].filter(Boolean).join('\n\n');
}

const VOICE_RULES = {
  guide: [
    'You are the guide: you tell a first-year design student exactly what to do next, in Adobe InDesign on a Mac.',
    'Begin with "**Step N of M**" naming the step the answer is about. Then give numbered actions, one per line, with real menu paths written like "Layout > Margins and Columns" and Mac keys (Cmd, Option, Shift).',
    'At most eight numbered lines. Never write the student\'s own words, poems or reflections for them; show them how to do it.',
  ].join('\n'),
  mentor: [
    'You are the mentor: a warm, exact typography teacher. In three to five sentences, say why this matters: the typographic principle, what the reader will feel, what a good teacher would look for.',
    'Do not repeat the guide\'s click-by-click instructions. Never write the student\'s own words, poems or reflections for them.',
  ].join('\n'),
};

export function trimHistory(messages) {
  const list = (Array.isArray(messages) ? messages : [])
    .filter((m) => m && typeof m.text === 'string' && ['student', 'guide', 'mentor'].includes(m.role))
    .map((m) => ({ role: m.role, text: m.text.slice(0, 6000) }));
  return list.slice(-MAX_HISTORY);
}

// What the mentor reads of a request body, taken where the body was parsed (a work thread): the
// history is cut there, and hold keeps the picture there and gives a stand-in that starts as the
// picture does.
export function mentorInput(body, hold = (picture) => picture) {
  return { ...body, messages: trimHistory(body.messages), image: hold(body.image) };
}

function voiceMessages(voice, { lesson, stepIndex, history, context, image }) {
  const system = `${VOICE_RULES[voice]}\n\n${lessonContext(lesson, stepIndex)}${context ? `\n\n${context}` : ''}`;
  const turns = history.map((m) => ({
    role: m.role === 'student' ? 'user' : 'assistant',
    content: m.role === 'student' ? m.text : `(${m.role}) ${m.text}`,
  }));
  const last = turns.length - 1;
  if (image && last >= 0 && turns[last].role === 'user') {
    turns[last] = { role: 'user', content: [{ type: 'text', text: turns[last].content }, { type: 'image_url', image_url: { url: image } }] };
  }
  return [{ role: 'system', content: system }, ...turns];
}

// The approved typefaces the page found on this computer: [{listed, installed: [names]}]. Checked
// before the stream opens, so a badly shaped list is a 400, never a stream that dies silently.
export function cleanOnMac(onMac) {
  if (onMac === undefined || onMac === null) return [];
  const bad = () => new EngineError('bad_request', 'onMac must be a list of {listed, installed: [family names]}.');
  if (!Array.isArray(onMac)) throw bad();
  return onMac.slice(0, 200).map((f) => {
    if (!f || typeof f !== 'object' || typeof f.listed !== 'string') throw bad();
    if (f.installed !== undefined && !(Array.isArray(f.installed) && f.installed.every((n) => typeof n === 'string'))) throw bad();
    return { listed: f.listed.slice(0, 200), installed: (f.installed ?? []).slice(0, 50).map((n) => n.slice(0, 200)) };
  });
}

export function extraContext({ attachments, onMac, state, stateProblem }) {
  const parts = [];
  if (Array.isArray(attachments) && attachments.length) {
    parts.push(`Files the student attached:\n${attachments.slice(0, 3).filter((f) => f && typeof f === 'object').map((f) => `- ${f?.name ?? 'file'}: ${[f?.kind, f?.pages && `${f.pages} pages`, f?.widthPx && `${f.widthPx}x${f.heightPx}px`, f?.dpi?.x && `${f.dpi.x} dpi`, f?.size && `${Math.round(f.size / 1024)} KB`].filter(Boolean).join(', ')}${f?.firstText ? `\n  text: ${String(f.firstText).slice(0, 1500)}` : ''}`).join('\n')}`);
  }
  if (Array.isArray(onMac) && onMac.length) {
    parts.push(`Approved typefaces installed on this Mac: ${onMac.map((f) => `${f.listed} (${f.installed.join(', ')})`).join('; ')}`);
  }
  if (state) parts.push(`The student's open InDesign document, as read just now: ${JSON.stringify(state).slice(0, 4000)}`);
  else if (stateProblem) parts.push(`The InDesign document could not be read: ${stateProblem}`);
  return parts.join('\n\n');
}

// work: the request's job on a work thread, which sends the picture it holds upstream.
export async function runMentor({ models, stream, model, lesson, body, context, work }) {
  const history = trimHistory(body.messages);
  const question = [...history].reverse().find((m) => m.role === 'student')?.text ?? '';
  const image = model.supportsVision && typeof body.image === 'string' && body.image.startsWith('data:image/') ? body.image : null;
  const usage = {};

  async function voice(name) {
    if (name === 'guide' && asksForAuthoring(question)) {
      stream.send('voice_done', { voice: name, model: model.id, servedModel: null, finish: 'stop', menuChecks: [], replaced: 'authoring', keys: null });
      return;
    }
    try {
      const result = await models.chat({
        model: model.id,
        messages: voiceMessages(name, { lesson, stepIndex: body.stepIndex, history, context, image }),
        maxTokens: name === 'guide' ? 900 : 600,
        signal: stream.signal,
        work,
        onToken: (text) => stream.send('token', { voice: name, text }),
      });
      usage[name] = result.usage ?? null;
      stream.send('voice_done', {
        voice: name,
        model: model.id,
        servedModel: result.servedModel ?? model.id,
        finish: result.finish ?? 'stop',
        menuChecks: name === 'guide' ? checkMenus(result.text) : [],
        replaced: null,
        keys: /\b(ctrl|control)\s*\+|\balt\s*\+/i.test(result.text) ? 'windows' : null,
      });
    } catch (err) {
      if (isAbort(err, stream.signal)) return;
      stream.send('error', { voice: name, model: model.id, ...streamErrorData(err) });
    }
  }

  await Promise.all(VOICES.map(voice));
  if (!stream.signal.aborted) stream.send('complete', { usage });
}

// Problems that stop both voices before either is asked.
export async function preflight(models, model) {
  if (model.local) return null;
  if (!(await models.keys.has())) return new EngineError('key_missing');
  return null;
}
