// InDesign on a system where it cannot be installed: every answer says so, in the words and
// codes the mentor panel understands.
const REASON = 'InDesign is not installed on this computer. Adobe InDesign runs on macOS and Windows only.';

export function createUnsupportedInDesign() {
  return {
    async status() {
      return { installed: false, app: null, version: null, running: false, scripting: 'unavailable', reason: REASON };
    },
    async inspect() {
      return { ok: false, code: 'not_running', message: REASON, app: null };
    },
    async launch() {
      return { ok: false, error: 'not_installed', reason: REASON };
    },
    async authorize() {
      return { scripting: 'unavailable', reason: REASON };
    },
  };
}
