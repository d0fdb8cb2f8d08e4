// The environment handed to the programs the engine starts. Children get only what they need to
// run (never the API token, the model key or any other setting of the engine's own).
const BASE = ['PATH', 'HOME', 'USER', 'LOGNAME', 'LANG', 'LANGUAGE', 'TZ', 'TMPDIR'];
// secret-tool talks to the keyring over the session bus.
const SESSION = ['DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR', 'DISPLAY', 'WAYLAND_DISPLAY'];

function pick(names, env) {
  const out = {};
  for (const [name, value] of Object.entries(env)) {
    if (names.includes(name) || name.startsWith('LC_')) out[name] = value;
  }
  return out;
}

export const companionEnv = (env = process.env) => pick(BASE, env);
export const keyringEnv = (env = process.env) => pick([...BASE, ...SESSION], env);
