// Endpoints of the student mentor: assignments, the two-voice mentor, work checks, approved
// families, picture marks and plans from a brief.
import { reply, KB, MB } from '../http/router.mjs';
import { EngineError } from '../errors.mjs';
import { openEventStream } from '../http/sse.mjs';
import { streamErrorData } from '../http/stream-errors.mjs';
import { createLessons } from './lessons.mjs';
import { evaluateChecks } from './doc-checks.mjs';
import { runMentor, preflight, extraContext, cleanOnMac } from './mentor.mjs';
import { log } from '../log.mjs';
import { markPicture, planFromBrief, cleanPlan } from './mark-plan.mjs';

export function studentRoutes({ models, indesign, lessons = createLessons() }) {
  function lessonFor(body) {
    if (body.plan && typeof body.plan === 'object' && (!body.assignmentId || body.assignmentId === 'open-session')) {
      const plan = cleanPlan(body.plan, typeof body.plan.from === 'string' ? body.plan.from : '');
      return { id: 'open-session', title: plan.title, steps: plan.steps, brief: { facts: plan.facts }, open: true };
    }
    const lesson = lessons.get(body.assignmentId);
    if (!lesson) throw new EngineError('unknown_assignment', typeof body.assignmentId === 'string' ? `"${body.assignmentId}" is not an assignment Typestead knows.` : 'Name the assignment first.');
    return lesson;
  }

  return [
    {
      method: 'GET', path: '/api/student/assignments',
      handler: ({ query }) => {
        const course = query.get('course') || '';
        if (course === 'other') return { course, assignments: [] };
        if (course && !lessons.hasCourse(course)) throw new EngineError('unknown_course', `Typestead does not know the class "${course}". Pick another class, or drop your brief.`);
        return { course: course || null, courses: lessons.courses(), assignments: lessons.list(course || null) };
      },
    },
    {
      method: 'GET', path: '/api/student/assignments/:id',
      handler: ({ params }) => {
        const lesson = lessons.get(params.id);
        if (!lesson) throw new EngineError('unknown_assignment');
        return lesson;
      },
    },
    {
      // Read on a work thread, which keeps the picture (ctx.body is mentorInput's answer).
      method: 'POST', path: '/api/student/mentor', limit: 24 * MB, stream: true, work: 'mentor',
      handler: async (ctx) => {
        const { body } = ctx;
        const lesson = lessonFor(body);
        const model = models.requireModel(body.model);
        const onMac = cleanOnMac(body.onMac);
        if (body.attachments !== undefined && !Array.isArray(body.attachments)) throw new EngineError('bad_request', 'attachments must be a list of files.');
        let state = null;
        let stateProblem = null;
        if (body.includeState === true) {
          const read = await indesign.inspect();
          if (read.ok) state = read.state; else stateProblem = read.message;
        }
        const stream = openEventStream(ctx.req, ctx.res, ctx.cors);
        try {
          const blocked = await preflight(models, model);
          if (blocked) { stream.send('error', { model: model.id, ...streamErrorData(blocked) }); return; }
          const context = extraContext({ attachments: body.attachments, onMac, state, stateProblem });
          await runMentor({ models, stream, model, lesson, body, context, work: ctx.work });
        } catch (err) {
          // Once the stream is open, a failure still reaches the page as an error frame.
          log.error('mentor stream failed:', err?.stack ?? String(err));
          stream.send('error', { model: model.id, ...streamErrorData(err) });
        } finally {
          stream.end();
        }
      },
    },
    {
      method: 'POST', path: '/api/student/check', limit: 4 * KB,
      handler: async ({ body }) => {
        const lesson = lessons.get(body.assignmentId);
        if (!lesson) throw new EngineError('unknown_assignment');
        const read = await indesign.inspect();
        const items = evaluateChecks(lesson, read.ok ? read.state : null, read.ok ? null : read.message);
        return { items, reading: read.ok ? { ok: true, summary: read.summary ?? '' } : { ok: false, code: read.code, message: read.message }, at: new Date().toISOString() };
      },
    },
    {
      // The installed names are checked and kept on a work thread and matched there.
      method: 'POST', path: '/api/student/approved-on-mac', limit: 1 * MB, work: 'approved-on-mac',
      handler: ({ body, work }) => work.call('match', lessons.approvedFor(body.assignmentId)),
    },
    // Read on work threads: ctx.body is markInput's or planInput's answer.
    { method: 'POST', path: '/api/student/mark', limit: 16 * MB, work: 'mark', handler: ({ body, signal, work }) => markPicture({ models, input: body, signal, work }) },
    {
      method: 'POST', path: '/api/student/plan', limit: 2 * MB, work: 'plan',
      handler: async ({ body, signal, work }) => reply(200, await planFromBrief({ models, input: body, signal, work })),
    },
  ];
}
