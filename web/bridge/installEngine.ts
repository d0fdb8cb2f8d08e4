// Imported first by the entry, so the engine client is in place before any module asks "/api",
// and the page's first engine request (the model catalogue) leaves before the other modules run.
import { requestCatalogueEarly } from '../ai/earlyCatalogue';
import { installEngineClient } from './engineClient';
import { IN_SHELL, invoke } from './shell';

// Milestone read by the start-up benchmark: the first of the page's modules runs, so the entry's
// script has been read and compiled.
performance.mark('typestead:modules-running');

if (IN_SHELL) {
  void installEngineClient(window, invoke);
  void requestCatalogueEarly();
}
