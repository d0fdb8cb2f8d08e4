// Imported first by the entry, so the engine client is in place before any module asks "/api".
import { installEngineClient } from './engineClient';
import { IN_SHELL, invoke } from './shell';

if (IN_SHELL) void installEngineClient(window, invoke);
