// The Library drawer's "recipes" tab: saved tunings grouped by typeface, each re-applied with one
// click, shared as a link, handed to Photoshop by family name, or deleted.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { IN_SHELL, invoke } from '../bridge/shell';
import { copyText } from '../bridge/clipboard';
import { cssFamily } from '../library/cssFamily';
import { useLibrary } from '../library/store';
import { tuningHints } from '../library/tuningHints';
import type { TuningHints, UiFont } from '../library/uiFont';
import type { Recipe } from './recipe';
import { deleteRecipe, groupRecipes, listRecipes, recipeLink, subscribeRecipes, type RecipeGroup } from './recipeStore';
import { recipeSummary } from './recipeSummary';
import './recipes.css';

export interface RecipesPanelProps {
  onApply(font: UiFont, hints: TuningHints): void;
  /** Library faces; the page's library when left out. */
  fonts?: readonly UiFont[];
  inShell?: boolean;
  copy?: (text: string) => Promise<boolean>;
  openPhotoshop?: () => Promise<boolean>;
}

const QUICK_FEEDBACK_MS = 1100;
const SLOW_FEEDBACK_MS = 6000;
const DELETE_CONFIRM_MS = 3000;

function openPhotoshopThroughShell(): Promise<boolean> {
  return invoke<boolean>('open_adobe_host', { host: 'photoshop' }).then(
    (opened) => opened === true,
    () => false,
  );
}

// The store is re-read on every change notification; a serialised snapshot keeps React's external
// store contract (same value between changes) without caching recipes across notifications.
function useRecipes(): Recipe[] {
  const raw = useSyncExternalStore(subscribeRecipes, () => JSON.stringify(listRecipes()), () => '[]');
  return JSON.parse(raw) as Recipe[];
}

function faceForGroup(group: RecipeGroup, fonts: readonly UiFont[]): UiFont | undefined {
  if (group.postscriptName) return fonts.find((f) => f.postscriptName === group.postscriptName);
  return fonts.find((f) => f.family === group.family && f.style === group.style);
}

interface Feedback {
  mark: '✓' | '!';
  lines: string[];
  selectable?: string;
}

/** A short-lived result shown beside a copy button. */
function useFeedback() {
  const [feedback, setFeedback] = useState<Feedback | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const show = useCallback((next: Feedback, quick: boolean) => {
    clearTimeout(timer.current);
    setFeedback(next);
    timer.current = setTimeout(() => setFeedback(null), quick ? QUICK_FEEDBACK_MS : SLOW_FEEDBACK_MS);
  }, []);
  return [feedback, show] as const;
}

function SelectedField({ value, label }: { value: string; label: string }) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => ref.current?.select(), [value]);
  return <input ref={ref} className="recipe-copy-field" readOnly value={value} aria-label={label} />;
}

function FeedbackNote({ feedback }: { feedback: Feedback | null }) {
  if (!feedback || feedback.lines.length === 0) return null;
  return (
    <div className="recipe-feedback" role="status">
      {feedback.lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
      {feedback.selectable && <SelectedField value={feedback.selectable} label="text to copy" />}
    </div>
  );
}

function DeleteButton({ id }: { id: string }) {
  const [armed, setArmed] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const onClick = () => {
    clearTimeout(timer.current);
    if (armed) {
      setArmed(false);
      deleteRecipe(id);
      return;
    }
    setArmed(true);
    timer.current = setTimeout(() => setArmed(false), DELETE_CONFIRM_MS);
  };
  return armed ? (
    <button type="button" className="btn-quiet coral" aria-label="confirm delete recipe" title="click again to delete" onClick={onClick}>
      sure?
    </button>
  ) : (
    <button type="button" className="btn-quiet" aria-label="delete recipe" title="delete recipe" onClick={onClick}>
      ✕
    </button>
  );
}

interface RowProps {
  recipe: Recipe;
  group: RecipeGroup;
  face: UiFont | undefined;
  panel: Required<Omit<RecipesPanelProps, 'fonts'>>;
}

function RecipeRow({ recipe, group, face, panel }: RowProps) {
  const [linkFeedback, showLinkFeedback] = useFeedback();
  const [hostFeedback, showHostFeedback] = useFeedback();

  const copyLink = async () => {
    const link = recipeLink(recipe);
    const copied = await panel.copy(link);
    if (copied) showLinkFeedback({ mark: '✓', lines: [] }, true);
    else showLinkFeedback({ mark: '!', lines: ['copy blocked. select the link below.'], selectable: link }, false);
  };

  const sendToHost = async () => {
    const name = group.postscriptName ? `${group.family} ${group.style}` : group.family;
    const copied = await panel.copy(name);
    const opened = panel.inShell ? await panel.openPhotoshop() : true;
    const lines: string[] = [];
    if (!copied) lines.push('copy blocked. select the name below.');
    if (!opened) lines.push(copied ? 'photoshop did not open. the family name is on your clipboard.' : 'photoshop did not open.');
    const ok = copied && opened;
    showHostFeedback({ mark: ok ? '✓' : '!', lines, selectable: copied ? undefined : name }, ok);
  };

  return (
    <li className="recipe-row">
      <div className="recipe-row-buttons">
        <button
          type="button"
          className="recipe-apply"
          disabled={!face}
          title={`apply this recipe to ${group.family}`}
          onClick={() => face && panel.onApply(face, tuningHints(recipe))}
        >
          {recipeSummary(recipe) || 'default tuning'}
        </button>
        <button type="button" className="btn-quiet" aria-label="copy typestead:// link to recipe" title="copy link" onClick={copyLink}>
          {linkFeedback?.mark ?? '↗'}
        </button>
        {panel.inShell ? (
          <button
            type="button"
            className="btn-quiet"
            aria-label="open in Photoshop"
            title="open Photoshop with the family name on your clipboard"
            onClick={sendToHost}
          >
            {hostFeedback?.mark ?? '⇢ps'}
          </button>
        ) : (
          <button
            type="button"
            className="btn-quiet"
            aria-label="copy family name"
            title="copy the family name to paste into your host app"
            onClick={sendToHost}
          >
            {hostFeedback?.mark ?? 'copy name'}
          </button>
        )}
        <DeleteButton id={recipe.id} />
      </div>
      <FeedbackNote feedback={linkFeedback} />
      <FeedbackNote feedback={hostFeedback} />
    </li>
  );
}

function GroupBlock({ group, fonts, panel }: { group: RecipeGroup; fonts: readonly UiFont[]; panel: RowProps['panel'] }) {
  const face = faceForGroup(group, fonts);
  const count = group.recipes.length;
  return (
    <section className="recipe-group" aria-label={`${group.family} ${group.style}`}>
      <header className="recipe-group-head">
        <button
          type="button"
          className={face ? 'recipe-face' : 'recipe-face display-italic muted'}
          style={face ? { fontFamily: cssFamily(face), fontSize: 22 } : undefined}
          disabled={!face}
          title={face ? `pick ${group.family} ${group.style}` : 'typeface not currently in library'}
          onClick={() => face && panel.onApply(face, {})}
        >
          {group.family}
        </button>
        <span className="label">
          {group.style}
          {face ? '' : ' · not in library'} · {count} {count === 1 ? 'recipe' : 'recipes'}
        </span>
      </header>
      <ul className="recipe-rows">
        {group.recipes.map((r) => (
          <RecipeRow key={r.id} recipe={r} group={group} face={face} panel={panel} />
        ))}
      </ul>
    </section>
  );
}

export function RecipesPanel(props: RecipesPanelProps) {
  const library = useLibrary();
  const recipes = useRecipes();
  const fonts = props.fonts ?? library.fonts;
  const panel = {
    onApply: props.onApply,
    inShell: props.inShell ?? IN_SHELL,
    copy: props.copy ?? ((text: string) => copyText(text)),
    openPhotoshop: props.openPhotoshop ?? openPhotoshopThroughShell,
  };
  if (recipes.length === 0) {
    return (
      <div className="recipes-empty">
        <p className="display-italic">no recipes yet</p>
        <p>
          Tune a typeface in the playground and press use everywhere. Your saved tunings collect here, ready to re-apply
          with one tap.
        </p>
      </div>
    );
  }
  return (
    <div className="recipes-panel">
      {groupRecipes(recipes).map((group) => (
        <GroupBlock key={group.key} group={group} fonts={fonts} panel={panel} />
      ))}
    </div>
  );
}

export default RecipesPanel;
