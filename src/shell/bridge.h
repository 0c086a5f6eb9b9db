// The main view's end of the command bridge; resources/bridge.js is the page's. `emit` is safe from any
// thread, the rest belongs to the main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "commands/invocation.h"
#include "shell/glib.h"
#include "shell/page_link.h"

namespace zuvo::shell {

class Bridge {
 public:
  using Dispatch = std::function<void(commands::Invocation)>;

  Bridge() = default;
  ~Bridge() { disconnect(); }

  // Gives the bridge to each page of `origin` that the view loads from now on.
  // A file that the media server serves is at `media_base`, "/" and its encoded path.
  void install(WebKitWebView* view, std::string_view origin, std::string_view service_url,
               std::string_view media_base, Dispatch dispatch);

  // Dropped while no page is listening; a page that loads later asks for the state that it needs.
  void emit(std::string_view event, std::string_view payload_json);

  // The page is gone: its channels close, and what was on its way to it is dropped.
  void disconnect();

 private:
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);
  void open_link();
  void invoke(std::uint64_t call, std::string command, std::string arguments_json);
  void receive(JSCContext* context, WebKitScriptMessageReply* reply);
  void wake_page();

  std::string secret_;
  std::string page_;                 // the name that the page loaded last gave itself
  bool page_process_ended_ = false;  // until the page that is loaded next has been told
  Dispatch dispatch_;

  WebKitWebView* view_ = nullptr;
  // The page was told that nothing was waiting, and is to be woken when something arrives.
  bool page_is_waiting_ = false;

  std::mutex link_mutex_;  // taken to change `link_`, and to read it off the main thread
  std::shared_ptr<PageLink> link_;
};

}  // namespace zuvo::shell
