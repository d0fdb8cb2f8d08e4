// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { holdUntilFirstPaint } from './firstPaint';
import { registerLazySurface, registerSurface, Slot, unregisterSurface } from './surfaces';

// Frame and timer callbacks the test runs by hand, in the order the page would.
function manualClock() {
  const frames: Array<() => void> = [];
  const idles: Array<() => void> = [];
  const timers: Array<() => void> = [];
  return {
    frame: (callback: () => void) => void frames.push(callback),
    idle: (callback: () => void) => void idles.push(callback),
    timer: (callback: () => void) => void timers.push(callback),
    runFrame: () => frames.splice(0).forEach((f) => f()),
    runIdle: () => idles.splice(0).forEach((t) => t()),
    runTimers: () => timers.splice(0).forEach((t) => t()),
  };
}

function Frame() {
  return (
    <>
      <Slot name="updateNotice" />
      <Slot name="coachTour" />
    </>
  );
}

function Update() {
  return <p>update banner</p>;
}

afterEach(() => {
  cleanup();
  unregisterSurface('updateNotice');
  unregisterSurface('coachTour');
});

describe('surfaces loaded on demand wait for the first paint', () => {
  it('fetches their code only once the frame has been painted and the thread is idle; surfaces in the entry render at once', async () => {
    const clock = manualClock();
    let fetched = 0;
    registerLazySurface('updateNotice', async () => {
      fetched++;
      return { default: Update };
    });
    registerSurface('coachTour', () => <p>coach tour</p>);
    holdUntilFirstPaint({ frame: clock.frame, idle: clock.idle });
    render(<Frame />);
    expect(screen.getByText('coach tour')).toBeTruthy();
    // The frame being painted, and the one after: still held until the thread is idle.
    act(() => clock.runFrame());
    act(() => clock.runFrame());
    expect(fetched).toBe(0);
    await act(async () => clock.runIdle());
    expect(await screen.findByText('update banner')).toBeTruthy();
    expect(fetched).toBe(1);
  });

  it.each([
    ['the first engine answer arrives', true],
    ['the wait for the first engine answer runs out', false],
  ])('after the paint, waits until %s', async (_label, answers) => {
    const clock = manualClock();
    let answer!: () => void;
    const first = new Promise<void>((resolve) => (answer = resolve));
    registerLazySurface('updateNotice', async () => ({ default: Update }));
    holdUntilFirstPaint({ first, frame: clock.frame, idle: clock.idle, timer: clock.timer });
    render(<Frame />);
    act(() => clock.runFrame());
    act(() => clock.runFrame());
    await act(async () => clock.runIdle());
    expect(screen.queryByText('update banner')).toBeNull();
    await act(async () => (answers ? answer() : clock.runTimers()));
    await act(async () => clock.runIdle());
    expect(await screen.findByText('update banner')).toBeTruthy();
  });

  it('renders them at once when the entry never held them back', async () => {
    registerLazySurface('updateNotice', async () => ({ default: Update }));
    render(<Slot name="updateNotice" />);
    expect(await screen.findByText('update banner')).toBeTruthy();
  });
});
