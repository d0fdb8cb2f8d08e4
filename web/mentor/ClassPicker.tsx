import { CLASSES, type ClassId } from './classes';

export function ClassPicker({ onPick }: { onPick(id: ClassId): void }) {
  return (
    <div className="mentor-classes">
      <h2 className="display-italic">Which class are you in?</h2>
      <p>Typestead knows some classes lesson by lesson. For any other class, drop your assignment's brief and Typestead turns it into steps.</p>
      {CLASSES.map((c) => (
        <button key={c.id} type="button" className="btn" onClick={() => onPick(c.id)}>
          <strong>{c.label}</strong>
          <br />
          <span className="mentor-muted">{c.note}</span>
        </button>
      ))}
    </div>
  );
}
