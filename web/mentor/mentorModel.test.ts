import { describe, expect, it } from 'vitest';
import { catalogueFrom, type Catalogue, type KeyState, type ModelStatus } from '../ai/models';
import { chooseMentorModel, onDeviceMessage } from './mentorModel';

const S = ['student'];
const catalogue = catalogueFrom({
  default: 'cloud/paid',
  models: [
    { id: 'apple/on-device', label: 'Apple On-Device', editions: S },
    { id: 'cloud/paid', label: 'Paid', editions: S },
    { id: 'cloud/other', label: 'Other', editions: S },
    { id: 'cloud/free', label: 'Free', cost: 'free', tier: 'free', editions: S },
  ],
}) as Catalogue;

const status = (key: KeyState, models: ModelStatus['models'] = {}): ModelStatus => ({ key: { state: key }, local: { state: 'ready' }, models, checkedAt: '', estimated: false });

describe('the model that answers as the guide and the mentor', () => {
  const cases: [string, { id: string | null; chosenByUser: boolean }, ModelStatus | null, string][] = [
    ['a stored cloud pick the key can use', { id: 'cloud/other', chosenByUser: true }, status('works'), 'ready cloud/other'],
    ['a stored pick nobody made by hand counts the same', { id: 'cloud/other', chosenByUser: false }, status('unknown'), 'ready cloud/other'],
    ['an on-device pick made in Vision', { id: 'apple/on-device', chosenByUser: true }, status('works'), 'on-device apple/on-device instead cloud/paid'],
    ['an on-device model Vision chose by itself', { id: 'apple/on-device', chosenByUser: false }, status('none'), 'ready cloud/paid'],
    ['no key: the default, and the key panel asks for one', { id: 'cloud/other', chosenByUser: true }, status('none'), 'ready cloud/paid'],
    ['out of credits: the first free cloud model', { id: 'cloud/other', chosenByUser: true }, status('no_credits'), 'ready cloud/free'],
    ['a stored pick no longer offered', { id: 'cloud/gone', chosenByUser: true }, status('works'), 'ready cloud/paid'],
    ['the default unavailable: the first usable one', { id: null, chosenByUser: false }, status('works', { 'cloud/paid': { state: 'not_found' } }), 'ready cloud/other'],
  ];
  it.each(cases)('%s', (_, stored, st, expected) => {
    const choice = chooseMentorModel(stored, catalogue, st);
    const said =
      choice.kind === 'ready' ? `ready ${choice.model.id}` : choice.kind === 'on-device' ? `on-device ${choice.picked.id} instead ${choice.instead?.id}` : `none ${choice.message}`;
    expect(said).toBe(expected);
  });

  it('says why the list is missing', () => {
    const none = (c: Catalogue | null, problem?: 'unreachable' | 'failed') => {
      const choice = chooseMentorModel({ id: null, chosenByUser: false }, c, null, problem);
      return choice.kind === 'none' ? choice.message : choice.kind;
    };
    expect(none(null, 'unreachable')).toBe('Typestead is not answering, so no model can answer right now. Quit Typestead, open it again, then press retry.');
    expect(none(null, 'failed')).toBe('The model list did not load. Press retry, or open your key.');
    expect(none({ ...catalogue, models: [] })).toBe('Typestead has no models to offer right now. Press retry.');
  });

  it('names the on-device pick', () => {
    expect(onDeviceMessage(catalogue.models[0])).toBe(
      'You picked Apple On-Device in Vision. It cannot be the guide or the mentor: it is a small model on this Mac, and it can make up menu names. The guide and the mentor need a cloud model.',
    );
  });
});
