// Where the surfaces of the page plug into the app frame. Each surface registers its component
// under its slot name (see mountSurfaces.ts); a slot nobody filled shows a plain placeholder that
// says the surface is not part of this build.
import { lazy, Suspense, useSyncExternalStore, type ComponentType, type LazyExoticComponent } from 'react';
import type { TuningHints, UiFont } from '../library/uiFont';
import { hasPainted, subscribeFirstPaint } from './firstPaint';

export interface Recommendation {
  font: UiFont;
  hints?: TuningHints;
  reason?: string;
}

export interface StageProps {
  font: UiFont | null;
  hints: TuningHints | null;
  revealKerning: boolean;
  recommendations: readonly Recommendation[];
  reason?: string;
}

export interface FontsListProps {
  fonts: readonly UiFont[];
  favoritesOnly: boolean;
  picked: UiFont | null;
  onPick(font: UiFont): void;
}

export interface RecipesPanelProps {
  onApply(font: UiFont, hints: TuningHints): void;
}

export interface OverlayProps {
  onClose(): void;
}

export interface SurfaceSlots {
  stage: StageProps;
  fontsList: FontsListProps;
  recipesPanel: RecipesPanelProps;
  visionChat: Record<never, never>;
  coachTour: Record<never, never>;
  gallery: OverlayProps;
  glyphStudio: OverlayProps & { font: UiFont | null; kitFile?: File | null; onKitTaken?(): void };
  learn: OverlayProps & { primer: string | null };
  editorial: OverlayProps & { slug: string | null };
  mentor: OverlayProps;
  updateNotice: Record<never, never>;
  colorLab: OverlayProps & { onPairType(hex: string): void };
}

export type SlotName = keyof SurfaceSlots;

type Registered<K extends SlotName> = ComponentType<SurfaceSlots[K]> | LazyExoticComponent<ComponentType<SurfaceSlots[K]>>;

const registry = new Map<SlotName, Registered<SlotName>>();
/** Surfaces whose code is fetched when their slot first renders. */
const loadedOnDemand = new Set<SlotName>();
const listeners = new Set<() => void>();
let version = 0;

function register(name: SlotName, component: Registered<SlotName>, onDemand: boolean): void {
  registry.set(name, component);
  if (onDemand) loadedOnDemand.add(name);
  else loadedOnDemand.delete(name);
  version++;
  listeners.forEach((l) => l());
}

export function registerSurface<K extends SlotName>(name: K, component: ComponentType<SurfaceSlots[K]>): void {
  register(name, component as Registered<SlotName>, false);
}

/** For surfaces loaded on demand: the module is fetched the first time the slot renders. */
export function registerLazySurface<K extends SlotName>(
  name: K,
  load: () => Promise<{ default: ComponentType<SurfaceSlots[K]> }>,
): void {
  register(name, lazy(load) as unknown as Registered<SlotName>, true);
}

export function unregisterSurface(name: SlotName): void {
  registry.delete(name);
  loadedOnDemand.delete(name);
  version++;
  listeners.forEach((l) => l());
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export const SLOT_TITLES: Record<SlotName, string> = {
  stage: 'the stage',
  fontsList: 'the fonts list',
  recipesPanel: 'recipes',
  visionChat: 'the vision chat',
  coachTour: 'the coach tour',
  gallery: 'the art gallery',
  glyphStudio: 'the glyph studio',
  learn: 'learn',
  editorial: 'the editorial column',
  mentor: 'the mentor',
  updateNotice: 'the update notice',
  colorLab: 'the color lab',
};

/** Slots that show as a full overlay get a closable placeholder; inline slots get a quiet line. */
const OVERLAY_SLOTS: ReadonlySet<SlotName> = new Set(['gallery', 'glyphStudio', 'learn', 'editorial', 'mentor', 'colorLab']);
/** Slots with nothing to show when empty. */
const SILENT_SLOTS: ReadonlySet<SlotName> = new Set(['coachTour', 'updateNotice']);

function Placeholder({ name, onClose }: { name: SlotName; onClose?: () => void }) {
  const title = SLOT_TITLES[name];
  if (OVERLAY_SLOTS.has(name)) {
    return (
      <div className="overlay placeholder-overlay" role="dialog" aria-modal="true" aria-label={title}>
        <div className="placeholder-card">
          <p className="label">typestead · {title}</p>
          <h2 className="display-italic">{title} is not in this build<span className="coral">.</span></h2>
          <p>This part of Typestead has not shipped in this build yet. Everything else keeps working.</p>
          {onClose && (
            <button type="button" className="btn" onClick={onClose}>
              close
            </button>
          )}
        </div>
      </div>
    );
  }
  return (
    <div className="placeholder-inline" data-slot={name}>
      {title} is not in this build.
    </div>
  );
}

export function Slot<K extends SlotName>({ name, ...props }: { name: K } & SurfaceSlots[K]) {
  useSyncExternalStore(subscribe, () => version, () => version);
  const painted = useSyncExternalStore(subscribeFirstPaint, hasPainted, hasPainted);
  const Component = registry.get(name) as ComponentType<SurfaceSlots[K]> | undefined;
  if (!Component) {
    if (SILENT_SLOTS.has(name)) return null;
    return <Placeholder name={name} onClose={(props as Partial<OverlayProps>).onClose} />;
  }
  // Code fetched on demand waits for the frame's first paint, as its loading would have.
  if (loadedOnDemand.has(name) && !painted) return null;
  return (
    <Suspense fallback={null}>
      <Component {...(props as unknown as SurfaceSlots[K])} />
    </Suspense>
  );
}
