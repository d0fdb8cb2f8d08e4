/*
 * Holds the scripts that link page and shell, and builds those that carry data into a document. A
 * page call gets a numeric id, waits in `pending` and leaves as a request event; the relay posts
 * it to the native handler and returns the answer in a reply event with the same id, which settles
 * the promise. Shell events enter through `shell_event_script` and go to the registered listeners,
 * while deep links are buffered until a listener exists. The page script keeps its own references
 * to the DOM and JSON functions, so it has to run before page code that could replace them.
 */
#include "shell/bridge_scripts.h"

#include <string>

#include "shell/bridge_request.h"

namespace typestead {

// Requests go out as "<id>\n<request JSON>" and replies come back as "<id>\n<reply JSON>", where
// the reply is {"ok":true,"value":...} or {"ok":false,"error":"<text>"}. Shell events arrive as
// {"kind":"event","event":name,"payload":...} or {"kind":"deep-links","urls":[...]}.
const std::string_view kPageBridgeScript = R"JS((() => {
  if (Object.prototype.hasOwnProperty.call(window, 'typesteadShell')) return;
  const doc = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const pending = new Map();
  const eventListeners = new Map();
  const linkListeners = new Set();
  let bufferedLinks = [];
  let nextId = 1;

  listen.call(doc, 'typestead-shell:reply', (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    const cut = detail.indexOf('\n');
    const waiting = pending.get(detail.slice(0, cut));
    if (!waiting) return;
    pending.delete(detail.slice(0, cut));
    let reply;
    try { reply = parse(detail.slice(cut + 1)); } catch (error) { waiting.reject('the shell sent an unreadable answer'); return; }
    if (reply.ok) waiting.resolve(reply.value); else waiting.reject(reply.error);
  });

  listen.call(doc, 'typestead-shell:event', (event) => {
    if (typeof event.detail !== 'string') return;
    let message;
    try { message = parse(event.detail); } catch (error) { return; }
    if (message.kind === 'deep-links') {
      if (linkListeners.size === 0) { bufferedLinks = bufferedLinks.concat(message.urls); return; }
      for (const cb of [...linkListeners]) { try { cb(message.urls.slice()); } catch (error) { console.error(error); } }
    } else if (message.kind === 'event') {
      const set = eventListeners.get(message.event);
      if (!set) return;
      for (const cb of [...set]) { try { cb(message.payload); } catch (error) { console.error(error); } }
    }
  });

  const call = (request) => new Promise((resolve, reject) => {
    let text;
    try { text = stringify(request); } catch (error) { reject('the arguments cannot be sent to the shell: ' + String(error && error.message || error)); return; }
    const id = String(nextId++);
    pending.set(id, { resolve, reject });
    dispatch.call(doc, new Custom('typestead-shell:request', { detail: id + '\n' + text }));
  });

  const shell = {
    invoke(command, args) {
      if (typeof command !== 'string' || command === '') return Promise.reject('a command name is required');
      return call({ kind: 'invoke', command, args: args === undefined ? null : args });
    },
    listen(event, cb) {
      if (typeof cb !== 'function') throw new TypeError('listen needs a callback');
      let set = eventListeners.get(event);
      if (!set) { set = new Set(); eventListeners.set(event, set); }
      const entry = (payload) => cb(payload);
      set.add(entry);
      return () => { set.delete(entry); };
    },
    deepLinks: Object.freeze({
      current() { return call({ kind: 'deep-links-current' }); },
      onOpen(cb) {
        if (typeof cb !== 'function') throw new TypeError('onOpen needs a callback');
        const entry = (urls) => cb(urls);
        linkListeners.add(entry);
        if (bufferedLinks.length > 0) {
          const urls = bufferedLinks;
          bufferedLinks = [];
          queueMicrotask(() => { try { cb(urls); } catch (error) { console.error(error); } });
        }
        return () => { linkListeners.delete(entry); };
      },
    }),
    updater: Object.freeze({
      check() { return call({ kind: 'updater-check' }); },
      downloadAndInstall(onProgress) {
        const unlisten = typeof onProgress === 'function' ? shell.listen('typestead:update-progress', onProgress) : () => {};
        return call({ kind: 'updater-install' }).then(
          () => { unlisten(); },
          (error) => { unlisten(); throw error; });
      },
    }),
    restart() { return call({ kind: 'restart' }).then(() => undefined); },
  };
  Object.defineProperty(window, 'typesteadShell', {
    value: Object.freeze(shell), writable: false, configurable: false, enumerable: false,
  });
})();
)JS";

// Needs the world where the message handler is registered; elsewhere its first statement would
// throw. The handler's name is written out here, so it has to change together with
// `kBridgeHandler`. The first newline splits the detail: "7\n{...}" gives id "7", and the JSON
// after it is posted. `top` and `url` are read from the relay's own window and document, not from
// the request text. A rejected post becomes an {"ok":false} reply, because without a reply the
// page's promise would stay in `pending` for good.
const std::string_view kRelayBridgeScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.typestead;
  document.addEventListener('typestead-shell:request', (event) => {
    const detail = event.detail;
    if (typeof detail !== 'string') return;
    const cut = detail.indexOf('\n');
    if (cut < 0) return;
    const id = detail.slice(0, cut);
    const answer = (text) => {
      document.dispatchEvent(new CustomEvent('typestead-shell:reply', { detail: id + '\n' + text }));
    };
    handler.postMessage({ top: window === window.top, url: document.URL, request: detail.slice(cut + 1) })
      .then((text) => answer(String(text)),
            (error) => answer(JSON.stringify({ ok: false, error: String(error && error.message || error) })));
  });
})();
)JS";

// The policy hashes these texts byte for byte, so the scripts injected must be exactly these; one
// changed space gives another hash. The script from `engine_address_script` varies with port and
// token and is not among them.
std::array<std::string_view, 2> injected_start_up_scripts() { return {kPageBridgeScript, kRelayBridgeScript}; }

// Port 4100 and token "ab" give the object { port: 4100, token: "ab" }. Token and origins pass
// through `json_string`, so a quote or backslash in them cannot end the script's string literal
// early. With no origins the list is "[]", `some` answers false and the script defines nothing.
std::string engine_address_script(std::uint16_t port, std::string_view token,
                                  std::span<const std::string_view> app_origins) {
  std::string origins = "[";
  for (std::string_view origin : app_origins) {
    // The text starts as a single bracket, so a longer one already holds an origin and needs a
    // comma.
    if (origins.size() > 1) origins += ',';
    origins += json_string(std::string(origin) + "/");
  }
  origins += "]";
  // The document's own address decides, as it does for the bridge's callers: a page the window was
  // somehow sent to never learns the token.
  return "(() => {\n"
         "  const url = document.URL;\n"
         "  if (!" + origins + ".some((origin) => url.startsWith(origin))) return;\n"
         "  Object.defineProperty(window, 'typesteadEngine', {\n"
         "    value: Object.freeze({ port: " + std::to_string(port) + ", token: " + json_string(token) + " }),\n"
         "    writable: false, configurable: false, enumerable: false,\n"
         "  });\n"
         "})();\n";
}

// The message is quoted a second time: {"kind":"event"} becomes the literal
// "{\"kind\":\"event\"}". The page script ignores a detail that is not a string and parses the
// string itself, so passing the bare object would lose the event.
std::string shell_event_script(std::string_view message_json) {
  return "document.dispatchEvent(new CustomEvent('typestead-shell:event', { detail: " +
         json_string(message_json) + " }));";
}

}  // namespace typestead
