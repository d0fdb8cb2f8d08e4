import { describe, expect, it } from 'vitest';
import { DEFAULT_PARAMS, PRESETS } from '../letters';
import { dialChangeLabel, dialsBetween, easeOutCubic } from './dialLabels';
import { spacingText } from './GlyphEditor';

describe('undo labels of dial changes', () => {
  const base = { ...DEFAULT_PARAMS };
  it.each([
    ['one dial', { ...base, weight: 0.12 }, { label: 'weight 10.0% em → 12.0% em', key: 'dial:weight' }],
    ['the terminal only', { ...base, terminal: 'round' as const }, { label: 'terminal round', key: 'dial:terminal' }],
    ['a preset', { ...PRESETS[4].params }, { label: 'preset modern serif' }],
    ['several dials', { ...base, weight: 0.12, contrast: 2 }, { label: '2 dials' }],
    ['several dials and the terminal', { ...base, weight: 0.12, contrast: 2, terminal: 'slab' as const }, { label: '2 dials and terminal' }],
  ])('%s', (_, after, want) => {
    expect(dialChangeLabel(base, after)).toEqual(want);
  });

  it.each([
    ['leading', 1.25, '1.25×'],
    ['sidebearing', 0.06, '6.0%'],
    ['kerning', 0.7, '70%'],
  ] as const)('spacing %s shows as %s', (key, value, text) => {
    expect(spacingText(key, value)).toBe(text);
  });

  it('dials ease out over the move and the terminal switches halfway', () => {
    const to = { ...base, weight: 0.2, terminal: 'serif' as const };
    expect(easeOutCubic(0.5)).toBeCloseTo(0.875);
    expect(dialsBetween(base, to, 0.49).terminal).toBe('flat');
    expect(dialsBetween(base, to, 0.5).terminal).toBe('serif');
    expect(dialsBetween(base, to, 0.5).weight).toBeCloseTo(0.1 + 0.1 * 0.875);
    expect(dialsBetween(base, to, 2)).toEqual(to);
  });
});
