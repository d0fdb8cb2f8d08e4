// A variable typeface's own drawn weights for a stem the weight dial asks for. A ladder of (axis
// value, stem) pairs starts with the default instance and grows with every instance made; a stem
// is placed on it by interpolation, and an instance that misses by more than 3 % is tried once more
// on the enlarged ladder.
import type { SourceTypeface } from './readTypeface';

export interface WeightInstance {
  /** The weight axis value it was made at. */
  wght: number;
  font: SourceTypeface;
  /** Its stem in work-area units, the weight dial's measure. */
  stem: number;
}

export type Beyond = 'lighter' | 'bolder';

export interface StemAnswer {
  instance: WeightInstance;
  beyond?: Beyond;
}

export interface WeightAxis {
  min: number;
  def: number;
  max: number;
}

/** Makes and reads an instance at an axis value; null when it cannot be made or measured. */
export type MakeInstance = (wght: number) => Promise<WeightInstance | null>;

const RETRY_MISS = 0.03;

export class WeightInstances {
  private readonly ladder = new Map<number, WeightInstance>();
  private readonly cache = new Map<number, Promise<WeightInstance | null>>();
  private endsAdded = false;

  constructor(
    private readonly axis: WeightAxis,
    defaultInstance: WeightInstance,
    private readonly make: MakeInstance,
  ) {
    this.ladder.set(defaultInstance.wght, defaultInstance);
    this.cache.set(defaultInstance.wght, Promise.resolve(defaultInstance));
  }

  /** The rungs, lightest axis value first. */
  rungs(): WeightInstance[] {
    return [...this.ladder.values()].sort((a, b) => a.wght - b.wght);
  }

  /** The instance at an axis value (rounded, clamped to the axis), made once and kept. */
  instanceAt(value: number): Promise<WeightInstance | null> {
    const wght = Math.min(this.axis.max, Math.max(this.axis.min, Math.round(value)));
    const cached = this.cache.get(wght);
    if (cached) return cached;
    const made = this.make(wght).then(
      (instance) => {
        if (instance && Number.isFinite(instance.stem) && instance.stem > 0) {
          this.ladder.set(wght, instance);
          return instance;
        }
        this.cache.delete(wght);
        return null;
      },
      () => {
        this.cache.delete(wght);
        return null;
      },
    );
    this.cache.set(wght, made);
    return made;
  }

  /** Where a stem falls on the ladder: an axis value, and whether it lies past the axis' ends. */
  place(weight: number): { wght: number; beyond?: Beyond } {
    const rungs = this.rungs();
    const lightest = rungs[0];
    const heaviest = rungs[rungs.length - 1];
    if (weight <= lightest.stem) return { wght: lightest.wght, ...(lightest.wght === this.axis.min && weight < lightest.stem ? { beyond: 'lighter' as const } : {}) };
    if (weight >= heaviest.stem) return { wght: heaviest.wght, ...(heaviest.wght === this.axis.max && weight > heaviest.stem ? { beyond: 'bolder' as const } : {}) };
    for (let i = 0; i + 1 < rungs.length; i++) {
      const a = rungs[i];
      const b = rungs[i + 1];
      if ((weight - a.stem) * (weight - b.stem) > 0) continue;
      // Rungs drawn with the same stem bracket nothing between them: take the lighter one.
      const t = b.stem === a.stem ? 0 : (weight - a.stem) / (b.stem - a.stem);
      return { wght: a.wght + t * (b.wght - a.wght) };
    }
    return { wght: heaviest.wght };
  }

  /** The drawn instance nearest to `weight`, or null when none can be made there. */
  async forStem(weight: number): Promise<StemAnswer | null> {
    if (!this.endsAdded) {
      this.endsAdded = true;
      await Promise.all([this.instanceAt(this.axis.min), this.instanceAt(this.axis.max)]);
    }
    let placed = this.place(weight);
    let instance = await this.instanceAt(placed.wght);
    if (instance && !placed.beyond && Math.abs(instance.stem - weight) > RETRY_MISS * weight) {
      placed = this.place(weight);
      instance = (await this.instanceAt(placed.wght)) ?? instance;
    }
    return instance ? { instance, ...(placed.beyond ? { beyond: placed.beyond } : {}) } : null;
  }
}
