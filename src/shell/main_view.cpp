#include "shell/main_view.h"

#include <memory>

#include "base/log.h"
#include "os/folder.h"
#include "protocol/manifest.h"
#include "shell/main_thread.h"

namespace zuvo::shell {
namespace {

// Keeps a page that dies as it loads from taking a whole processor.
constexpr unsigned reload_delay_millis = 250;
constexpr unsigned unload_limit_millis = 3000;
// The page's process frees its caches at a third of this, and all its garbage at half of it. Measured at
// twice this, an hour of use took it to 1.8 GB between its drops. With this, and with the script engine
// collecting its whole heap each time (see the shell), it stays at some 550-850 MB through an hour of use,
// and far below at rest.
constexpr unsigned page_memory_limit_mib = 1024;
// Each look at the page's memory reads the whole of its process's memory map on the page's own thread: some
// 30 to 70 ms during a terminal's flood, a turn in which no key is taken and no frame drawn. Memory grows
// over minutes, so looking twice a minute, as WebKit does by default, frees it hardly later.
constexpr double page_memory_poll_seconds = 30;

WebKitWebContext* make_context(const MainView::Options& options) {
  // The transcripts of the sessions are kept there.
  if (auto made = os::create_folders(options.data_folder, os::Access::Private); !made)
    log_line("could not make the window's folder: {}", made.error().message);
  Owned<WebKitWebsiteDataManager> storage(
      webkit_website_data_manager_new("base-data-directory", options.data_folder.c_str(),
                                      "base-cache-directory", options.cache_folder.c_str(), nullptr));
  // Much of what the page lets go, the views of finished runs among it, is freed only when its process feels
  // short of memory; measured against a browser's allowance, the window would grow by a gigabyte first.
  std::unique_ptr<WebKitMemoryPressureSettings, decltype(&webkit_memory_pressure_settings_free)> pressure(
      webkit_memory_pressure_settings_new(), webkit_memory_pressure_settings_free);
  webkit_memory_pressure_settings_set_memory_limit(pressure.get(), page_memory_limit_mib);
  webkit_memory_pressure_settings_set_poll_interval(pressure.get(), page_memory_poll_seconds);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", storage.get(),
                                      "memory-pressure-settings", pressure.get(), nullptr));
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  return context;
}

void apply_settings(WebKitSettings* settings) {
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
}

// Only the microphone and the clipboard are ever wanted.
gboolean decide_permission(WebKitPermissionRequest* request) {
  bool microphone =
      WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
      !webkit_user_media_permission_is_for_video_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) &&
      !webkit_user_media_permission_is_for_display_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  if (microphone || WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request) ||
      WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

// The browser's own menu offers Back and Reload, so it is kept for text alone.
gboolean hides_context_menu(WebKitHitTestResult* hit) {
  return static_cast<gboolean>(!webkit_hit_test_result_context_is_editable(hit) &&
                               !webkit_hit_test_result_context_is_selection(hit));
}

}  // namespace

MainView::MainView(Options options) : options_(std::move(options)), context_(make_context(options_)) {
  bool automated = options_.automation == Automation::Allowed;
  view_.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context(),
                                                             "is-controlled-by-automation",
                                                             static_cast<gboolean>(automated), nullptr))));
  apply_settings(webkit_web_view_get_settings(view()));
  keep_to_origin();
  if (automated) allow_automation();

  connect(view(), "permission-request",
          [](WebKitWebView*, WebKitPermissionRequest* request) { return decide_permission(request); });
  connect(view(), "context-menu",
          [](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit) {
            return hides_context_menu(hit);
          });
  connect(view(), "web-process-terminated", [this](WebKitWebView*, WebKitWebProcessTerminationReason) {
    log_line("the page's process ended; loading the page again");
    g_timeout_add_once(
        reload_delay_millis, [](gpointer self) { static_cast<MainView*>(self)->load(); }, this);
  });
}

void MainView::load() const {
  webkit_web_view_load_uri(view(), (options_.origin + "/").c_str());
}

void MainView::clear_data_and_load() {
  auto cleared = [](GObject* storage, GAsyncResult* outcome, gpointer self) {
    GlibError error;
    webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(storage), outcome, error.out());
    if (auto result = error.result(); !result)
      log_line("could not clear the window's saved data: {}", result.error().message);
    static_cast<MainView*>(self)->load();
  };
  webkit_website_data_manager_clear(webkit_web_context_get_website_data_manager(context()),
                                    WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, cleared, this);
}

void MainView::unload() const {
  webkit_web_view_load_uri(view(), "about:blank");
  run_main_loop_until([this] { return webkit_web_view_is_loading(view()) == FALSE; }, unload_limit_millis);
}

void MainView::keep_to_origin() {
  connect(view(), "decide-policy",
          [this](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) -> gboolean {
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
              // A navigation does not say which frame it is for, but its response does.
              auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
              std::string_view url =
                  webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
              if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
                  url.starts_with(options_.origin + "/"))
                return FALSE;
            } else {
              auto* action = webkit_navigation_policy_decision_get_navigation_action(
                  WEBKIT_NAVIGATION_POLICY_DECISION(decision));
              std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
              bool is_link =
                  type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                  webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
              // Besides our page, only the frames that the security policy admits may load.
              if (!is_link && (url.starts_with(options_.origin + "/") || url.starts_with("http") ||
                               url.starts_with("about:")))
                return FALSE;
              if (is_link && webkit_navigation_action_is_user_gesture(action))
                options_.open_link(std::move(url));
            }
            webkit_policy_decision_ignore(decision);
            return TRUE;
          });
}

void MainView::allow_automation() {
  webkit_web_context_set_automation_allowed(context(), TRUE);
  connect(context(), "automation-started", [this](WebKitWebContext*, WebKitAutomationSession* session) {
    auto* about = webkit_application_info_new();
    webkit_application_info_set_name(about, std::string(protocol::manifest::product_name).c_str());
    webkit_automation_session_set_application_info(session, about);
    webkit_application_info_unref(about);
    connect(session, "create-web-view", [this](WebKitAutomationSession*) { return view(); });
  });
}

}  // namespace zuvo::shell
