/*
 * Keeps one WebKit view and turns its signals into listener calls that mostly carry the tab's id.
 * The constructor makes the view and connects the handlers before anything is loaded. From then on
 * the signals, navigate() and go() all report through report_load(). show() and hide() set the
 * state that area() turns into a rectangle, and a script's answer comes back later through the
 * main loop.
 */
#include "shell/browser/tab_view.h"

#include "base/text.h"
#include "host/browser/address.h"
#include "shell/main_thread.h"

namespace zuvo::shell {
namespace {

// With the first width of 960, a hidden view ends at -19,040, well left of the window.
constexpr int outside_the_window = -20'000;

// WebKit may give null for an address or a title, and a std::string must not be built from null.
std::string text_or_empty(const char* text) {
  return text != nullptr ? text : "";
}

std::string target_of(WebKitNavigationAction* action) {
  return text_or_empty(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
}

// A navigation does not say which frame it is for, but its response does. So what only an embedded frame may
// show passes the first and is stopped at the second.
bool is_permitted(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  // Images, scripts and embedded frames pass here whatever their address; the list is applied to
  // the main frame's own document.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    auto address = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
    return !webkit_response_policy_decision_is_main_frame_main_resource(response) ||
           host::browser_url_allowed(text_or_empty(address));
  }
  // A request for a new window comes here too. WebKit describes it with the same class as a
  // navigation, so the cast holds for both.
  auto address = target_of(
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
  return host::browser_url_allowed(address) ||
         text::starts_with_any(address, {"about:srcdoc", "blob:", "data:"});
}

WebKitWebView* make_view(WebKitWebContext* context, const std::string& start_script) {
  Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  // Runs in the top frame only, ahead of the page's own scripts. The two nulls set no limit on the
  // addresses.
  auto* script = webkit_user_script_new(start_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content.get(), script);
  // The manager holds its own reference to the script, so ours is given up.
  webkit_user_script_unref(script);
  // A new widget starts with a floating reference; sinking it gives the owner a real one.
  return WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                        "user-content-manager", content.get(), nullptr)));
}

Result<std::string> take_script_value(WebKitWebView* view, GAsyncResult* outcome) {
  GlibError error;
  Owned<JSCValue> value(webkit_web_view_evaluate_javascript_finish(view, outcome, error.out()));
  TRY(with_prefix("Could not reach the page: ", error.result()));
  // Undefined has no JSON form, so it becomes "null" and the caller still gets JSON. A script that
  // ends in the string a gives "a" with its quotes.
  if (!value || jsc_value_is_undefined(value.get())) return "null";
  return take_text(jsc_value_to_json(value.get(), 0));
}

}  // namespace

TabView::TabView(WebKitWebContext* context, std::string id, const std::string& start_script,
                 host::TabListener& listener)
    : id_(std::move(id)), listener_(listener), view_(make_view(context, start_script)) {
  // TRUE says that the decision has been made here; FALSE leaves it to WebKit, which then lets the
  // load go on.
  connect(view(), "decide-policy",
          [](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
            if (is_permitted(decision, type)) return FALSE;
            webkit_policy_decision_ignore(decision);
            return TRUE;
          });
  // Null means that no window opens; the listener gets the address instead.
  connect(view(), "create", [this](WebKitWebView*, WebKitNavigationAction* action) -> GtkWidget* {
    listener_.on_new_window(target_of(action));
    return nullptr;
  });
  report_changes();
  gtk_widget_show(widget());
}

// Takes the widget out of its container. The reference in view_ keeps it valid until this body is
// done.
TabView::~TabView() {
  gtk_widget_destroy(widget());
}

void TabView::report_changes() {
  // Either change sends both values, so one load brings several reports.
  for (const char* signal : {"notify::uri", "notify::is-loading"})
    connect(view(), signal, [this](WebKitWebView*, GParamSpec*) { report_load(); });
  connect(view(), "notify::title", [this](WebKitWebView*, GParamSpec*) {
    listener_.on_title_changed(id_, text_or_empty(webkit_web_view_get_title(view())));
  });
  connect(view(), "web-process-terminated", [this](WebKitWebView*, WebKitWebProcessTerminationReason reason) {
    // A process ended through WebKit's API was ended on purpose and is no crash.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) listener_.on_page_crashed(id_);
  });
}

void TabView::report_load() const {
  listener_.on_page_load(id_, text_or_empty(webkit_web_view_get_uri(view())),
                         webkit_web_view_is_loading(view()) != FALSE);
}

GdkRectangle TabView::area() const {
  // The widget's own flag is the only record of being hidden. A tab at x 200 and 800 wide moves to
  // x -20,000 and stays 800 wide.
  bool shown = gtk_widget_get_child_visible(widget()) != FALSE;
  return {shown ? placement_.x : outside_the_window, placement_.y, placement_.width, placement_.height};
}

void TabView::show(host::TabPlacement placement) {
  // Stored before the resize is queued, so that the next layout finds the new place.
  placement_ = placement;
  gtk_widget_set_child_visible(widget(), TRUE);
  gtk_widget_queue_resize(widget());
}

void TabView::hide() {
  gtk_widget_set_child_visible(widget(), FALSE);
  gtk_widget_queue_resize(widget());
}

void TabView::navigate(const std::string& address) {
  webkit_web_view_load_uri(view(), address.c_str());
  listener_.on_navigation_begun(id_);
  report_load();
}

void TabView::go(host::HistoryStep step) {
  switch (step) {
    case host::HistoryStep::Back:
      webkit_web_view_go_back(view());
      break;
    case host::HistoryStep::Forward:
      webkit_web_view_go_forward(view());
      break;
    case host::HistoryStep::Reload:
      webkit_web_view_reload(view());
      break;
  }
  // Also reached when there is no page to go back to. WebKit then does nothing, and the listener
  // still learns the present state.
  listener_.on_navigation_begun(id_);
  report_load();
}

void TabView::evaluate(const std::string& script, OneShot<Result<std::string>> answer) const {
  using Answer = decltype(answer);
  // Captures nothing, since WebKit takes a plain function pointer, and uses no member of the tab.
  // The result is read at once, while the outcome is valid; only sending it is put off.
  auto evaluated = [](GObject* view, GAsyncResult* outcome, gpointer stored) {
    std::unique_ptr<Answer> pending(static_cast<Answer*>(stored));
    // A crash ends the script first and is announced afterwards. The caller should know of it by then.
    post_to_main([answer = *pending, value = take_script_value(WEBKIT_WEB_VIEW(view), outcome)] {
      answer.send(value);
    });
  };
  // The null world is the page's own, so the script sees the page's globals. The callback takes
  // over the allocated answer and frees it.
  webkit_web_view_evaluate_javascript(view(), script.data(), std::ssize(script), nullptr, nullptr, nullptr,
                                      evaluated, new Answer(std::move(answer)));
}

}  // namespace zuvo::shell
