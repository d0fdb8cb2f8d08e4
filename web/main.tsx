// The page's entry: route "/api" to the engine first, send the first engine request, then render the
// frame inside the crash boundary; surfaces loaded on demand wait for the first paint.
import './bridge/installEngine';
import { IN_SHELL } from './bridge/shell';
import { requestCatalogueEarly } from './ai/earlyCatalogue';
import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import '@fontsource/inter-tight/300.css';
import '@fontsource/inter-tight/400.css';
import '@fontsource/inter-tight/500.css';
import '@fontsource/inter-tight/600.css';
import '@fontsource/inter-tight/700.css';
import '@fontsource/inter-tight/400-italic.css';
import '@fontsource/inter-tight/500-italic.css';
import '@fontsource/inter-tight/600-italic.css';
import '@fontsource/jetbrains-mono/400.css';
import '@fontsource/jetbrains-mono/500.css';
import '@fontsource/instrument-serif/400.css';
import '@fontsource/instrument-serif/400-italic.css';
import './styles.css';
import './app/mountSurfaces';
import { AppFrame } from './app/AppFrame';
import { CrashBoundary } from './app/CrashBoundary';
import { holdUntilFirstPaint } from './app/firstPaint';

// In the app the engine is local: its first answer can be on its way while the page renders, and
// surfaces not on screen at start load their code after it, once the frame has been painted.
holdUntilFirstPaint({ first: IN_SHELL ? requestCatalogueEarly() : undefined });

// Milestone read by the start-up benchmark: the modules have run, the frame starts rendering.
performance.mark('typestead:frame-rendering');
const root = createRoot(document.getElementById('root')!);
// Rendered now rather than in a task of its own, which would queue behind whatever else arrived
// meanwhile (engine answers, bridge replies, font loads).
flushSync(() =>
  root.render(
    <StrictMode>
      <CrashBoundary>
        <AppFrame />
      </CrashBoundary>
    </StrictMode>,
  ),
);
