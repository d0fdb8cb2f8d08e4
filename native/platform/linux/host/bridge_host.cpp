/*
 * Carries calls from the page to native code and events back. Scripts injected into each frame
 * pass a call to on_message, and answer checks the caller, parses the request and then replies at
 * once, holds the call for the gate, or hands it to a facility that replies later. Events go the
 * other way: emit moves to the main thread, and deliver runs a script in the page or queues the
 * message until loading ends. The view, queues and gate are plain members without locks, so work
 * from other threads reaches them through on_main_thread.
 */
#include "platform/linux/host/bridge_host.h"

#include <atomic>
#include <memory>

#include "shell/bridge_request.h"
#include "shell/bridge_scripts.h"

namespace typestead {
namespace {

const std::string kWorld(kBridgeWorld);
const std::string kHandler(kBridgeHandler);

// A property that is missing or not a string gives an empty string, so a malformed call goes on to
// be refused or fail parsing. The property value and the raw text are both owned here and
// released.
std::string take_string(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (value && jsc_value_is_string(value)) {
    char* raw = jsc_value_to_string(value);
    text = raw;
    g_free(raw);
  }
  if (value) g_object_unref(value);
  return text;
}

// Accepts only a real boolean: 1 or "true" reads as false. A message without "top" therefore
// counts as not coming from the top frame.
bool take_bool(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  bool result = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  return result;
}

// A null world means the page's own script world. Scripts go into all frames, before the page's
// own scripts run, so embedded frames get them too and answer has to check who is calling.
void add_script(WebKitUserContentManager* manager, std::string_view source, const char* world) {
  const std::string text(source);
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr,
                                               nullptr)
            : webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

void return_text(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// Runs `work` on the main thread later; safe from any thread. An idle source on the main context
// runs only when the main thread iterates it. Invoking the context directly would run the work
// right here on the caller's thread whenever the main loop is not running, as it is not while the
// app closes.
void post_to_main_thread(std::function<void()> work) {
  GSource* source = g_idle_source_new();
  // Idle sources have a low priority by default; this raises them to that of ordinary events, so
  // busy loops do not hold deliveries back.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, nullptr);
  // The context keeps its own reference from the attach, so the source lives on until it has run.
  g_source_unref(source);
}

// One call's reply held until it is answered, once.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  // Does nothing if an answer was already given, since the reply pointer is null by then.
  ~PendingReply() { answer(bridge_reply_text(false, json_string("the shell stopped before answering"))); }
  void answer(std::string text) {
    // The atomic exchange lets exactly one caller take the reply, even when two threads answer
    // together; later answers return without effect.
    WebKitScriptMessageReply* reply = reply_.exchange(nullptr);
    if (!reply) return;
    // Captures the reply and context by value and not this object, which may be gone before the
    // work runs, as it is when the destructor answers. Their references are released there, on the
    // main thread, after use.
    post_to_main_thread([reply, context = context_, text = std::move(text)] {
      return_text(reply, context, text);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

 private:
  std::atomic<WebKitScriptMessageReply*> reply_;
  JSCContext* context_;
};

LaterReply reply_later(WebKitScriptMessageReply* reply, JSCContext* context) {
  // std::function needs a copyable callable, so the copies share one PendingReply. When the last
  // copy is dropped unanswered, its destructor sends the fallback reply.
  auto pending = std::make_shared<PendingReply>(reply, context);
  return [pending](BridgeAnswer outcome) { pending->answer(bridge_reply_text(outcome.ok, outcome.json)); };
}

}  // namespace

BridgeHost::BridgeHost(ContentMode mode, CommandRunner commands, ShellFacilities facilities)
    : mode_(mode), commands_(std::move(commands)), facilities_(std::move(facilities)) {}

void BridgeHost::install(WebKitUserContentManager* manager) {
  // Connect before registering so no message can arrive unheard.
  const std::string signal = "script-message-with-reply-received::" + kHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(&BridgeHost::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandler.c_str(),
                                                                         kWorld.c_str());
  // The page's half goes into its own world and the relay into the separate bridge world, where
  // the message handler is registered; page scripts do not see that handler directly.
  add_script(manager, kPageBridgeScript, nullptr);
  add_script(manager, kRelayBridgeScript, kWorld.c_str());
}

void BridgeHost::attach(WebKitWebView* view) {
  view_ = view;
  g_signal_connect(view, "load-changed", G_CALLBACK(&BridgeHost::on_load_changed), this);
}

gboolean BridgeHost::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                gpointer self) {
  // No text means that the reply was kept elsewhere with its own reference. Returning TRUE in both
  // cases tells WebKit that the message is handled.
  if (auto text = static_cast<BridgeHost*>(self)->answer(message, reply)) {
    return_text(reply, jsc_value_get_context(message), *text);
  }
  return TRUE;
}

std::optional<std::string> BridgeHost::answer(JSCValue* message, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_object(message)) {
    return bridge_reply_text(false, json_string("the shell received a call it cannot read"));
  }
  CallerFrame caller{take_bool(message, "top"), take_string(message, "url")};
  const char* view_uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  // The caller is judged before the request is parsed or run. With no view attached the view's
  // address is empty.
  if (auto refusal = refuse_caller(caller, view_uri ? view_uri : "", mode_)) {
    return bridge_reply_text(false, json_string(*refusal));
  }

  auto request = parse_bridge_request(take_string(message, "request"));
  if (!request) return bridge_reply_text(false, json_string(request.error()));

  BridgeAnswer outcome;
  switch (request->kind) {
    case BridgeCallKind::command:
      if (!gate_open_ && held_ && held_(request->command)) {
        // The reply and context are only borrowed from the signal, so each gets a reference that
        // open_gate releases. The command has not run yet; it runs when the gate opens.
        held_calls_.push_back({webkit_script_message_reply_ref(reply),
                               JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), request->command,
                               request->args_json});
        return std::nullopt;
      }
      return run_command(request->command, request->args_json);
    case BridgeCallKind::deep_links_current: outcome = facilities_.deep_links_current(); break;
    case BridgeCallKind::updater_check:
      // The facility may keep the callback after this function returns; the callback holds its own
      // references to the reply and context.
      facilities_.updater_check(reply_later(reply, jsc_value_get_context(message)));
      return std::nullopt;
    case BridgeCallKind::updater_install:
      facilities_.updater_install(reply_later(reply, jsc_value_get_context(message)));
      return std::nullopt;
    case BridgeCallKind::restart: outcome = facilities_.restart(); break;
  }
  return bridge_reply_text(outcome.ok, outcome.json);
}

std::string BridgeHost::run_command(const std::string& command, const std::string& args_json) {
  const BridgeAnswer outcome = commands_(command, args_json);
  return bridge_reply_text(outcome.ok, outcome.json);
}

// Changes the gate directly, without going through on_main_thread, so it belongs on the main
// thread before the page starts calling. Commands that the predicate does not pick are still
// answered at once.
void BridgeHost::hold_commands(std::function<bool(std::string_view command)> held) {
  held_ = std::move(held);
  gate_open_ = false;
}

void BridgeHost::open_gate() {
  on_main_thread([](BridgeHost& host) {
    // Opened before the waiting calls run, so a call that arrives meanwhile is not added to a list
    // nobody will drain again.
    host.gate_open_ = true;
    std::vector<HeldCall> waiting;
    // Swapping first leaves held_calls_ empty, so opening the gate a second time answers nothing
    // twice.
    waiting.swap(host.held_calls_);
    for (HeldCall& call : waiting) {
      return_text(call.reply, call.context, host.run_command(call.command, call.args_json));
      webkit_script_message_reply_unref(call.reply);
      g_object_unref(call.context);
    }
  });
}

void BridgeHost::emit(std::string event, std::string payload_json) {
  // The event name is escaped, but the payload is inserted as it stands and must already be valid
  // JSON. An empty payload becomes "payload":null.
  std::string message = "{\"kind\":\"event\",\"event\":" + json_string(event) + ",\"payload\":" +
                        (payload_json.empty() ? std::string("null") : payload_json) + "}";
  on_main_thread([message = std::move(message)](BridgeHost& host) { host.deliver(message); });
}

void BridgeHost::on_main_thread(std::function<void(BridgeHost&)> work) {
  post_to_main_thread([host = std::weak_ptr<BridgeHost*>(self_), work = std::move(work)] {
    // The lock keeps the small pointer cell alive, not the host itself, so this relies on the host
    // being destroyed on the main thread, where the work also runs.
    if (auto alive = host.lock()) work(**alive);
  });
}

// Goes straight to the view, without the load check and queue that deliver uses. Two links give
// "urls":[first,second] and an empty list gives "urls":[].
void BridgeHost::deliver_deep_links(const std::vector<std::string>& urls) {
  std::string message = "{\"kind\":\"deep-links\",\"urls\":[";
  for (size_t i = 0; i < urls.size(); ++i) {
    if (i) message += ',';
    message += json_string(urls[i]);
  }
  message += "]}";
  if (view_) {
    std::string script = shell_event_script(message);
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kWorld.c_str(), nullptr, nullptr, nullptr,
                                        nullptr);
  }
}

void BridgeHost::deliver(const std::string& message_json) {
  // Before the page has loaded there may be no listener, so the message waits and flush_pending
  // sends it in order.
  if (!view_ || !page_loaded_) {
    pending_.push_back(message_json);
    return;
  }
  std::string script = shell_event_script(message_json);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, kWorld.c_str(), nullptr, nullptr, nullptr,
                                      nullptr);
}

void BridgeHost::flush_pending() {
  std::vector<std::string> waiting;
  // deliver may append to pending_ again, which would upset a loop running over that same vector;
  // the swap gives the loop its own list.
  waiting.swap(pending_);
  for (const std::string& message : waiting) deliver(message);
}

void BridgeHost::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* host = static_cast<BridgeHost*>(self);
  // A reload or navigation closes delivery again, so events raised in between wait for the new
  // page.
  if (event == WEBKIT_LOAD_STARTED) host->page_loaded_ = false;
  if (event == WEBKIT_LOAD_FINISHED) {
    // Must be set before the flush, or deliver would put each message back in the queue.
    host->page_loaded_ = true;
    host->flush_pending();
  }
}

}  // namespace typestead
