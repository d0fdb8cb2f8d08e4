// Reading the open InDesign document. The work is done per platform behind one interface:
//   status() → {installed, app, version, running, scripting, reason}
//   inspect() → {ok: true, state, summary} | {ok: false, code, message, app}
//   launch() → {ok, reason}
//   authorize() → {scripting, reason}
// macOS scripts InDesign through Apple Events; every other system has no InDesign to read.
import { createUnsupportedInDesign } from './unsupported.mjs';

export function createInDesign(platform = process.platform) {
  // A macOS implementation plugs in here; until then every system answers as one without InDesign.
  void platform;
  return createUnsupportedInDesign();
}
