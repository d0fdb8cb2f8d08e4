// "start from": the open typefaces a design can begin with, offered only when the library holds
// them, each with a line on its model and character. Picking one binds the editor to it.
import { STARTING_EMPTY, startingChoices } from '../reading/binding';
import type { UiFont } from '../../library/uiFont';

export interface StartFromPanelProps {
  fonts: readonly UiFont[];
  /** The bound font, marked among the choices. */
  current: UiFont | null;
  onPick(font: UiFont): void;
}

export function StartFromPanel({ fonts, current, onPick }: StartFromPanelProps) {
  const choices = startingChoices(fonts);
  return (
    <section className="glyph-start-from" aria-label="start from">
      <p className="label">start from</p>
      {choices.length === 0 ? (
        <p className="label" title={STARTING_EMPTY.title}>
          {STARTING_EMPTY.text}
        </p>
      ) : (
        <ul>
          {choices.map(({ font, note }) => (
            <li key={font.id}>
              <button type="button" className="btn-quiet" aria-pressed={current?.id === font.id} title={note} onClick={() => onPick(font)}>
                {font.family.toLowerCase()}
              </button>{' '}
              <span className="label">{note}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
