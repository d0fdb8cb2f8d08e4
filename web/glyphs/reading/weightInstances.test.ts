// The weight ladder on a fake axis whose stems are known, then on Debian's variable Inter against
// fontTools' own instancer, and the worker protocol's rule that only the newest question is answered.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, describe, expect, it } from 'vitest';
import { missingJudges, python } from '../../kit/fixtures/fontJudges';
import { supportedLetters } from '../letters';
import { readTypefaceBytes, type SourceTypeface } from '.';
import { instanceMaker, sourceStem } from './drawnWeights';
import { WeightInstances, type MakeInstance, type WeightInstance } from './weightInstances';
import { weightHandler, WeightWork, type WeightRequest, type WeightResponse } from './weightWork';

const here = dirname(fileURLToPath(import.meta.url));
const face = { family: 'Fake' } as SourceTypeface;
const AXIS = { min: 100, def: 400, max: 900 };

/** A maker whose stem at each axis value is `stemAt`, counting the instances it makes. */
function fakeMaker(stemAt: (wght: number) => number, fails: Set<number> = new Set()) {
  const made: number[] = [];
  const make: MakeInstance = async (wght) => {
    made.push(wght);
    return fails.has(wght) ? null : { wght, font: face, stem: stemAt(wght) };
  };
  return { make, made };
}
const linear = (wght: number) => 0.02 + wght * 0.0002;
const ladderWith = (stemAt: (w: number) => number, fails?: Set<number>) => {
  const maker = fakeMaker(stemAt, fails);
  return { ladder: new WeightInstances(AXIS, { wght: 400, font: face, stem: stemAt(400) }, maker.make), made: maker.made };
};

describe('the weight ladder', () => {
  const cases: [string, number, number, string | undefined][] = [
    ['a stem between the default and the heaviest', linear(650), 650, undefined],
    ['a stem between the lightest and the default', linear(250), 250, undefined],
    ['exactly the default stem', linear(400), 400, undefined],
    ['a stem past the heaviest instance', linear(900) + 0.05, 900, 'bolder'],
    ['a stem below the lightest instance', linear(100) - 0.01, 100, 'lighter'],
  ];
  it.each(cases)('%s', async (_, weight, wght, beyond) => {
    const { ladder } = ladderWith(linear);
    const answer = await ladder.forStem(weight);
    expect(answer?.instance.wght).toBe(wght);
    expect(answer?.beyond).toBe(beyond);
  });

  it('adds both ends on first use and caches every instance made', async () => {
    const { ladder, made } = ladderWith(linear);
    await ladder.forStem(linear(650));
    await ladder.forStem(linear(650));
    expect(made.sort((a, b) => a - b)).toEqual([100, 650, 900]);
    expect(ladder.rungs().map((r) => r.wght)).toEqual([100, 400, 650, 900]);
  });

  it('asks once more on the enlarged ladder when the instance misses by more than 3 %', async () => {
    // Stems grow fast at first, then flatten: straight interpolation lands too heavy the first time.
    const curved = (w: number) => 0.03 + 0.12 * Math.sqrt((w - 100) / 800);
    const { ladder, made } = ladderWith(curved);
    const answer = await ladder.forStem(curved(200));
    expect(made.length).toBe(4);
    const firstMiss = Math.abs(curved(made[2]) - curved(200));
    expect(firstMiss).toBeGreaterThan(0.03 * curved(200));
    expect(Math.abs(answer!.instance.stem - curved(200))).toBeLessThan(firstMiss);
  });

  it.each([
    [0.05, 100, 'lighter'],
    [0.1, 100, undefined],
    [0.2, 900, 'bolder'],
  ])('places %s on rungs that all measure the same stem without dividing by zero', async (weight, wght, beyond) => {
    const { ladder } = ladderWith(() => 0.1);
    const answer = await ladder.forStem(weight);
    expect(answer?.instance.wght).toBe(wght);
    expect(answer?.beyond).toBe(beyond);
    await ladder.instanceAt(650);
    expect(Number.isFinite(ladder.place(0.1).wght)).toBe(true);
  });

  it('forgets an instance that could not be made, so it is tried again later', async () => {
    const { ladder, made } = ladderWith(linear, new Set([900]));
    const answer = await ladder.forStem(linear(900) + 0.02);
    expect(answer?.instance.wght).toBe(400);
    expect(answer?.beyond).toBeUndefined();
    await ladder.instanceAt(900);
    expect(made.filter((w) => w === 900).length).toBe(2);
    expect(ladder.rungs().map((r) => r.wght)).not.toContain(900);
  });
});

describe('the drawn-weights worker protocol', () => {
  /** A stand-in for the Worker that runs the real handler, answering each request when told. */
  class HeldWorker {
    onmessage: ((e: { data: WeightResponse }) => void) | null = null;
    onerror: (() => void) | null = null;
    held: (() => void)[] = [];
    constructor(private readonly handle: (r: WeightRequest) => Promise<WeightResponse>) {}
    postMessage(request: WeightRequest) {
      const answer = this.handle(request);
      this.held.push(() => void answer.then((data) => this.onmessage?.({ data })));
    }
    terminate() {}
  }

  it('answers only the newest question: a late answer for an earlier weight lands nowhere', async () => {
    const source = { family: 'Fake', wghtAxis: AXIS, reading: { stem: 100, capHeight: 640 } } as SourceTypeface;
    const handler = weightHandler(() => fakeMaker(linear).make);
    // The handler parses the bytes it is given, so hand it a real font.
    const bytes = readFileSync('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf');
    let worker: HeldWorker | null = null;
    const work = new WeightWork(() => (worker = new HeldWorker(handler)) as unknown as Worker);
    work.open(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer, source, []);
    const heavier = work.forStem(linear(800));
    const lighter = work.forStem(linear(300));
    // The newer question is answered first, then the older one arrives late.
    worker!.held[0]();
    worker!.held[2]();
    expect((await lighter)?.instance.wght).toBe(300);
    worker!.held[1]();
    expect(await heavier).toBeNull();
  });

  it('answers null after stop', async () => {
    const work = new WeightWork(() => new HeldWorker(async () => ({ type: 'opened', ok: true })) as unknown as Worker);
    work.open(new ArrayBuffer(8), face, []);
    const asked = work.forStem(0.1);
    work.stop();
    expect(await asked).toBeNull();
  });
});

const INTER_VF = '/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf';
const INTER_BOLD = '/usr/share/fonts/opentype/inter/Inter-Bold.otf';
const missing = [...missingJudges([]), ...[INTER_VF, INTER_BOLD].filter((p) => !existsSync(p))];

describe.skipIf(missing.length > 0)(missing.length ? `drawn weights of a variable face (SKIPPED: missing ${missing.join(', ')})` : 'drawn weights of a variable face', () => {
  const work = mkdtempSync(join(tmpdir(), 'weights-'));
  afterAll(() => rmSync(work, { recursive: true, force: true }));

  async function read(path: string): Promise<SourceTypeface> {
    const outcome = await readTypefaceBytes(readFileSync(path), 'Inter', supportedLetters());
    if (outcome.state !== 'ready') throw new Error(outcome.reason);
    return outcome.source;
  }

  it("finds Inter Bold's stem on the axis, and measures the instance as fontTools' instancer makes it", { timeout: 120_000 }, async () => {
    const variable = await read(INTER_VF);
    const bold = sourceStem(await read(INTER_BOLD))!;
    const sfnt = new Uint8Array(readFileSync(INTER_VF));
    const make = instanceMaker(sfnt, 'Inter', ['H', 'I', 'n', 'l', 'o', 'x']);
    const ladder = new WeightInstances(variable.wghtAxis!, { wght: variable.wghtAxis!.def, font: variable, stem: sourceStem(variable)! }, make);
    const answer = await ladder.forStem(bold);
    expect(answer?.beyond).toBeUndefined();
    const instance = answer!.instance as WeightInstance;
    expect(Math.abs(instance.stem - bold)).toBeLessThanOrEqual(0.03 * bold);
    expect(Math.abs(instance.wght - 700)).toBeLessThanOrEqual(40);

    const pinned = join(work, 'pinned.ttf');
    execFileSync(python!, ['-m', 'fontTools.varLib.instancer', INTER_VF, `wght=${instance.wght}`, '-o', pinned, '-q']);
    const judged = JSON.parse(execFileSync(python!, [join(here, 'fixtures/measureJudge.py'), pinned], { encoding: 'utf8' }));
    const theirs = (judged.stem / judged.capHeight) * 0.64;
    expect(Math.abs(instance.stem - theirs)).toBeLessThanOrEqual(0.06 * theirs);

    const past = await ladder.forStem(0.3);
    expect(past).toMatchObject({ beyond: 'bolder', instance: { wght: 900 } });
  });
});
