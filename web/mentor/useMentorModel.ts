// The guide's and the mentor's model as one piece of state for the view: the shared catalogue and
// status, the pick (shared with Vision), and whether the key panel must be open before asking.
import { useCallback, useMemo, useState } from 'react';
import { useModelSettings } from '../ai/useModelSettings';
import { recentFailure } from '../ai/models';
import { chooseMentorModel, storedPick, storePick } from './mentorModel';

export function useMentorModel() {
  const settings = useModelSettings();
  const [stored, setStored] = useState(storedPick);
  const [keyOpen, setKeyOpen] = useState(false);
  const choice = useMemo(
    () => (settings.loaded ? chooseMentorModel(stored, settings.catalogue, settings.status, settings.problem) : null),
    [settings.loaded, settings.catalogue, settings.status, settings.problem, stored],
  );
  const keyState = settings.status?.key.state;
  /** No questions until a key is there: a missing or rejected key keeps the panel open. */
  const keyForced = choice?.kind === 'ready' && (keyState === 'none' || keyState === 'rejected');

  const pick = useCallback((id: string) => {
    storePick(id);
    setStored({ id, chosenByUser: true });
  }, []);

  const model = choice?.kind === 'ready' ? choice.model : null;
  const failedRecently = !!model && !!recentFailure(model, settings.status);
  return { settings, choice, model, failedRecently, pick, keyOpen: keyOpen || keyForced, keyForced, setKeyOpen, canAsk: !!model && !keyForced };
}

export type MentorModelState = ReturnType<typeof useMentorModel>;
