// The model catalogue and status as one piece of state a surface can hold: loaded on mount, with
// the results of tests laid over the engine's status until the next key change.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { loadCatalogue, loadStatus, type CatalogueProblem, type TestResult } from './modelApi';
import type { Catalogue, KeyStatus, ModelEntry, ModelStatus } from './models';

export interface ModelSettings {
  loading: boolean;
  /** True once a load has finished, whatever its outcome. */
  loaded: boolean;
  catalogue: Catalogue | null;
  problem?: CatalogueProblem;
  status: ModelStatus | null;
  reload(): Promise<Catalogue | null>;
  reloadStatus(): Promise<void>;
  /** After a key was saved or removed: the engine's answer replaces the key state, tests are forgotten. */
  keyChanged(key: KeyStatus): void;
  /** A test result replaces the model's entry, unless nothing was checked. */
  tested(result: TestResult): void;
}

export function useModelSettings(fetchFn: typeof fetch = fetch): ModelSettings {
  const [loading, setLoading] = useState(true);
  const [loaded, setLoaded] = useState(false);
  const [catalogue, setCatalogue] = useState<Catalogue | null>(null);
  const [problem, setProblem] = useState<CatalogueProblem | undefined>();
  const [engineStatus, setEngineStatus] = useState<ModelStatus | null>(null);
  const [tests, setTests] = useState<Record<string, ModelEntry>>({});
  const catalogueRef = useRef<Catalogue | null>(null);
  const generation = useRef(0);

  const reloadStatus = useCallback(async () => {
    const mine = generation.current;
    const next = await loadStatus(catalogueRef.current, fetchFn);
    if (mine === generation.current) setEngineStatus(next);
  }, [fetchFn]);

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    setLoading(true);
    const { catalogue: cat, problem: why } = await loadCatalogue(fetchFn);
    if (mine !== generation.current) return catalogueRef.current;
    catalogueRef.current = cat;
    setCatalogue(cat);
    setProblem(why);
    if (cat && cat.models.length) {
      const next = await loadStatus(cat, fetchFn);
      if (mine === generation.current) setEngineStatus(next);
    }
    if (mine === generation.current) {
      setLoading(false);
      setLoaded(true);
    }
    return cat;
  }, [fetchFn]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const status = useMemo<ModelStatus | null>(() => {
    if (!engineStatus) return null;
    const models = { ...engineStatus.models };
    // A test's state replaces the entry; the engine's record of a recent failure stays beside it.
    for (const [id, entry] of Object.entries(tests)) models[id] = { ...models[id], ...entry };
    return { ...engineStatus, models };
  }, [engineStatus, tests]);

  const keyChanged = useCallback(
    (key: KeyStatus) => {
      setTests({});
      setEngineStatus((s) => (s ? { ...s, key, models: {} } : s));
      void reloadStatus();
    },
    [reloadStatus],
  );

  const tested = useCallback(
    (result: TestResult) => {
      void reloadStatus().then(() => {
        if (result.state === 'not_checked') return;
        setTests((t) => ({ ...t, [result.model]: { state: result.state, reason: result.reason, checkedAt: result.checkedAt } }));
      });
    },
    [reloadStatus],
  );

  return { loading, loaded, catalogue, problem, status, reload, reloadStatus, keyChanged, tested };
}
