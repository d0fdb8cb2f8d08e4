// A scripted stand-in for the shell's bridge object, installed before any page script runs, so the
// page takes its in-app paths in plain Chromium: native scan, byte loading, the watcher event,
// deep links and the engine client talking to the real engine with its token.

/**
 * Runs in the page. `setup` is serialisable: engine address, records (and/or `syntheticFaces`, a
 * count of made-up faces answered as JSON text the way the bridge delivers it, before the records),
 * files and launch links.
 */
export function installFakeShell(setup) {
  const calls = [];
  const listeners = new Map();
  const linkListeners = [];
  let records = setup.records;
  let syntheticJson = null;
  const synthetic = (n) => {
    const styles = ['Regular', 'Italic', 'Bold', 'Bold Italic', 'Light', 'Medium', 'Black', 'Condensed'];
    const kinds = ['Sans', 'Serif', 'Mono', 'Display', 'Grotesk'];
    const out = [];
    for (let i = 0; i < n; i++) {
      const family = `Family ${String(i >> 3).padStart(4, '0')} ${kinds[i % kinds.length]}`;
      const style = styles[i % styles.length];
      out.push({
        id: `/Library/Fonts/f${i}.otf#0`,
        postscript_name: `${family.replace(/ /g, '')}-${style.replace(/ /g, '')}`,
        full_name: `${family} ${style}`,
        family,
        style,
        source: i % 3 ? 'system' : 'user',
        path: `/Library/Fonts/f${i}.otf`,
        face_index: 0,
        format: 'otf',
        axes: [],
      });
    }
    return JSON.stringify(out);
  };
  window.__fakeShell = {
    calls,
    setRecords(next) {
      records = next;
    },
    emit(event, payload) {
      (listeners.get(event) ?? []).forEach((cb) => cb(payload));
    },
    openLinks(urls) {
      linkListeners.forEach((cb) => cb(urls));
    },
  };
  window.typesteadShell = Object.freeze({
    async invoke(command, args) {
      calls.push([command, args ?? null]);
      switch (command) {
        case 'engine_port':
          return setup.enginePort;
        case 'engine_token':
          return setup.token;
        case 'scan_fonts':
          if (setup.syntheticFaces) return [...JSON.parse((syntheticJson ??= synthetic(setup.syntheticFaces))), ...(records ?? [])];
          return records;
        case 'start_watching':
          return null;
        case 'load_font_bytes': {
          const file = setup.files[args.id];
          if (!file) throw new Error(`font file is gone: ${args.id}`);
          const bytes = new Uint8Array(await (await fetch(file)).arrayBuffer());
          // `binaryBytes` answers them the way the window's binary font route does, without a number array.
          return setup.binaryBytes ? bytes : Array.from(bytes);
        }
        default:
          throw new Error(`unknown command: ${command}`);
      }
    },
    listen(event, cb) {
      const list = listeners.get(event) ?? [];
      list.push(cb);
      listeners.set(event, list);
      return () => list.splice(list.indexOf(cb), 1);
    },
    deepLinks: {
      current: async () => setup.launchLinks,
      onOpen(cb) {
        linkListeners.push(cb);
        return () => linkListeners.splice(linkListeners.indexOf(cb), 1);
      },
    },
    updater: { check: async () => null, downloadAndInstall: async () => {} },
    restart: async () => {},
  });
}

export function nativeRecord(file, family, style, postscriptName) {
  return {
    id: `/fonts/${file}#0`,
    postscript_name: postscriptName,
    full_name: `${family} ${style}`,
    family,
    style,
    source: 'user',
    path: `/fonts/${file}`,
    face_index: 0,
    format: 'ttf',
    axes: [],
    x_height_ratio: 0.5,
    cap_height_ratio: 0.7,
  };
}
