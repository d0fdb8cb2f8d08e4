#pragma once
// The command bridge inside the window: receives the page's calls through the relay's message
// handler, checks who is calling, answers, and delivers shell events to the page.

#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/command_table.h"
#include "shell/frame_policy.h"

namespace typestead {

using CommandRunner = std::function<BridgeAnswer(std::string_view name, std::string_view args_json)>;

// Answers a call later, from any thread; the answer reaches the page on the main thread. A reply
// dropped without an answer tells the page the shell stopped before answering.
using LaterReply = std::function<void(BridgeAnswer)>;

// What the page reaches besides the command table: deep links, the updater and restart. The
// updater's calls take network and disk time, so they answer later.
struct ShellFacilities {
  std::function<BridgeAnswer()> deep_links_current;
  std::function<void(LaterReply)> updater_check;
  std::function<void(LaterReply)> updater_install;
  std::function<BridgeAnswer()> restart;
};

class BridgeHost {
 public:
  BridgeHost(ContentMode mode, CommandRunner commands, ShellFacilities facilities);

  // Installs the injected scripts and the message handler into the view's content manager.
  void install(WebKitUserContentManager* manager);
  // The view whose main frame may call; events go to its page.
  void attach(WebKitWebView* view);

  // Sends a shell event to the page. Safe from any thread: the delivery always runs later on the
  // main thread (never on the caller's, even when no loop is running), waits until the page has
  // loaded, and is dropped once this host is gone.
  void emit(std::string event, std::string payload_json);
  // Sends newly opened deep links to the running page (main thread).
  void deliver_deep_links(const std::vector<std::string>& urls);

  // Until `open_gate`, calls of the commands `held` picks are answered later instead of at once:
  // the page can ask for something still being prepared without the main thread waiting for it.
  void hold_commands(std::function<bool(std::string_view command)> held);
  // Answers the held calls in the order they came, and later ones at once. Safe from any thread.
  void open_gate();

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  // The reply text, or nothing when the call was held for the gate.
  std::optional<std::string> answer(JSCValue* message, WebKitScriptMessageReply* reply);
  std::string run_command(const std::string& command, const std::string& args_json);
  void deliver(const std::string& message_json);
  void flush_pending();
  // Runs `work` on the main thread later, unless this host is gone by then.
  void on_main_thread(std::function<void(BridgeHost&)> work);

  struct HeldCall {
    WebKitScriptMessageReply* reply;  // referenced until answered
    JSCContext* context;              // referenced until answered
    std::string command, args_json;
  };

  ContentMode mode_;
  CommandRunner commands_;
  ShellFacilities facilities_;
  WebKitWebView* view_ = nullptr;
  bool page_loaded_ = false;
  std::vector<std::string> pending_;  // event messages waiting for the page (main thread only)
  std::function<bool(std::string_view command)> held_;
  bool gate_open_ = true;
  std::vector<HeldCall> held_calls_;  // main thread only
  // Deliveries still queued hold a weak reference: a host that is gone is never reached.
  std::shared_ptr<BridgeHost*> self_ = std::make_shared<BridgeHost*>(this);
};

}  // namespace typestead
