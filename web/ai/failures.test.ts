import { describe, expect, it } from 'vitest';
import { classifyFailure, shorten } from './failures';

describe('classifyFailure', () => {
  it.each([
    ['The connection closed before the answer finished.', 'interrupted'],
    ['You stopped this answer.', 'stopped'],
    ['This answer was interrupted before it finished.', 'unfinished'],
    ["gpt-9 is not in Typestead's model list", 'unknown_model'],
    ['No auth credentials found', 'key_missing'],
    ['add your OpenRouter key', 'key_missing'],
    ['HTTP 403 from upstream', 'key_rejected'],
    ['Invalid API key', 'key_rejected'],
    ['Payment Required', 'no_credits'],
    ['Rate limit exceeded', 'rate_limited'],
    ['No endpoints found matching your data policy', 'not_found'],
    ['upstream 503', 'provider_unavailable'],
    ['The model is still starting', 'local_starting'],
    ['Apple Intelligence is off', 'local_unavailable'],
    ['finish_reason was length', 'truncated'],
    ['TypeError: Failed to fetch', 'network'],
    // order: the first pattern wins even when a later one also matches
    ['401 rate limit', 'key_rejected'],
    ['404 overloaded', 'not_found'],
    ['error 4040 happened', 'unknown'],
    ['', 'unknown'],
  ])('%j is %s', (message, code) => {
    expect(classifyFailure(message).code).toBe(code);
  });

  it.each([
    ['a known code wins over status and words', { code: 'no_credits', status: 429, message: 'rate limit' }, 'no_credits'],
    ['an unknown code falls back to the status', { code: 'provider_refused', status: 504, message: 'x' }, 'provider_unavailable'],
    ['no code or status: the words', { message: 'key was rejected' }, 'key_rejected'],
  ])('%s', (_, input, code) => {
    expect(classifyFailure(input).code).toBe(code);
  });

  it('drops "try again" from a rate limit that lasts until tomorrow', () => {
    const f = classifyFailure({ status: 429, message: 'Rate limit exceeded: free-models-per-day. Come back tomorrow.' });
    expect(f.code).toBe('rate_limited');
    expect(f.actions).toEqual(['pick_model', 'show_name_match']);
  });

  it('puts "try again" first for a local model that was waking up', () => {
    expect(classifyFailure({ code: 'local_unavailable', message: 'The model took too long.' }).actions).toEqual(['retry', 'pick_model', 'show_name_match']);
  });

  it.each([
    ['local cannot run', { localCanRun: false }, ['paste_key', 'show_name_match']],
    ['the failed model is local', { failedModelIsLocal: true }, ['paste_key', 'show_name_match']],
    ['name match left out', { omitNameMatch: true }, ['paste_key', 'use_local']],
    ['nothing to leave out', {}, ['paste_key', 'use_local', 'show_name_match']],
  ])('actions when %s', (_, options, actions) => {
    expect(classifyFailure('key_missing', options).actions).toEqual(actions);
  });

  it.each([
    ['an engine code with a sentence keeps the sentence', { code: 'rate_limited', message: 'This model is busy until 5 pm.' }, 'This model is busy until 5 pm.'],
    ['a short message is not a sentence', { code: 'rate_limited', message: 'Busy.' }, 'This model is busy or you hit its limit for now. Wait a moment and try again, or pick another model.'],
    ['a message starting with a status is not a sentence', { code: 'rate_limited', message: '429 Too Many Requests.' }, 'This model is busy or you hit its limit for now. Wait a moment and try again, or pick another model.'],
    ['a bare message keeps the table detail', 'Rate limit exceeded, wait a little.', 'This model is busy or you hit its limit for now. Wait a moment and try again, or pick another model.'],
    ['an unknown record with a sentence', { message: 'Something odd happened upstream.' }, 'Something odd happened upstream.'],
    ['an unknown record without a sentence', { message: 'weird thing' }, 'The model service said: weird thing'],
    ['an unknown code without words', 'unknown', 'Try again, or pick another model.'],
  ])('detail: %s', (_, input, detail) => {
    expect(classifyFailure(input as never).detail).toBe(detail);
  });

  it('reads a refusal as a turned-down request, with the message as detail', () => {
    const f = classifyFailure({ message: 'The request was declined by the content policy.' });
    expect(f.title).toBe('the model turned this request down');
    expect(f.detail).toBe('The request was declined by the content policy.');
    expect(f.actions).toEqual(['pick_model', 'show_name_match']);
  });

  it('cuts long words to 179 characters and an ellipsis', () => {
    expect(shorten('a'.repeat(180))).toHaveLength(180);
    expect(shorten(`${'a  '.repeat(100)}`)).toBe(`${'a '.repeat(90).slice(0, 179)}…`);
  });
});
