// Saves the current thread as a JSON file; the shell puts page downloads into the downloads folder.
import { saveBlob } from '../app/saveBlob';
import type { Session } from './chatTypes';

export function threadFileName(now = new Date()): string {
  return `typestead-vision-${now.toISOString().slice(0, 10)}.json`;
}

export async function saveThread(session: Session, now = new Date()): Promise<string> {
  const name = threadFileName(now);
  saveBlob(new Blob([JSON.stringify(session.messages, null, 2)], { type: 'application/json' }), name);
  return `saving ${name} · look in your downloads folder`;
}
