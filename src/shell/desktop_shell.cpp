#include "shell/desktop_shell.h"

#include <glib-unix.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/log.h"
#include "base/text.h"
#include "os/file.h"
#include "os/user_folders.h"
#include "protocol/manifest.h"
#include "shell/file_chooser.h"
#include "shell/file_drop.h"
#include "shell/main_thread.h"
#include "shell/permissions.h"
#include "shell/system_handlers.h"

namespace zuvo::shell {
namespace {

// Beside the application's own folders, so that a reset never pulls files from under the web view.
Path web_data_folder(const app::Startup& startup) {
  return startup.data_folder.parent_path() / fmt::format("{}.webview", protocol::manifest::identifier);
}

Path web_cache_folder(const app::Startup& startup) {
  return os::cache_folder().value_or(startup.data_folder) / web_data_folder(startup).filename();
}

// Evaluates an expression in the page: its text, or nothing when the page cannot answer with one.
void ask_page(WebKitWebView* view, std::string_view expression,
              std::function<void(std::optional<std::string>)> then) {
  using Answer = std::function<void(std::optional<std::string>)>;
  webkit_web_view_evaluate_javascript(
      view, expression.data(), static_cast<gssize>(expression.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Answer> then(static_cast<Answer*>(data));
        Owned<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        if (!value || jsc_value_is_string(value.get()) == FALSE) return (*then)(std::nullopt);
        (*then)(take_text(jsc_value_to_string(value.get())));
      },
      new Answer(std::move(then)));
}

// Asks the page which theme it shows; a page that cannot answer counts as light, the default theme.
void page_look(WebKitWebView* view, std::function<void(Look)> then) {
  ask_page(view, "document.documentElement.dataset.theme",
           [then = std::move(then)](const std::optional<std::string>& theme) {
             then(theme == "dark" ? Look::Dark : Look::Light);
           });
}

// Until the page draws its first frame the window shows GTK's background and the view its own, white, which
// flash light before a dark page. So the page's background as the window closed is kept for the next start.
Path background_file(const app::Startup& startup) {
  return web_data_folder(startup) / "background";
}

constexpr std::size_t longest_colour = 64;
constexpr unsigned background_wait_millis = 250;

std::optional<GdkRGBA> kept_background(const Path& file) {
  auto text = os::read_bytes(file, longest_colour).value_or("");
  GdkRGBA colour;
  if (gdk_rgba_parse(&colour, text.c_str()) == FALSE || colour.alpha < 1) return std::nullopt;
  return colour;
}

// Without it, the files still open, and sound and films say that they cannot be played.
std::optional<MediaServer> start_media_server(const AssetScope& scope) {
  auto started = MediaServer::start(scope);
  if (started) return std::move(*started);
  log_line("media files cannot be played: {}", started.error().message);
  return std::nullopt;
}

}  // namespace

DesktopShell::DesktopShell(const app::Startup& startup, PageAssets assets, const ServiceOrigins& service,
                           Automation automation)
    : origin_(startup.page_origin),
      background_file_(background_file(startup)),
      media_server_(start_media_server(asset_scope_)),
      view_({
          .origin = origin_,
          .data_folder = web_data_folder(startup),
          .cache_folder = web_cache_folder(startup),
          .automation = automation,
          .open_link = [this](std::string url) { shell_commands_.follow_link(std::move(url)); },
      }),
      page_server_(view_.context(), std::move(assets), asset_scope_, origin_, service,
                   media_server_ ? media_server_->origin() : ""),
      window_(GTK_WIDGET(view_.view()), {
                                            .close_requested = [this] { on_close_request(); },
                                            .resized = [this] { emit("shell://resize", "null"); },
                                        }),
      browser_views_(window_.overlay(), web_data_folder(startup) / "browser",
                     web_cache_folder(startup) / "browser"),
      shell_commands_(window_) {
  input_order_.install(view_.view());
  report_file_drops(GTK_WIDGET(view_.view()), *this);
  if (auto background = kept_background(background_file_)) {
    webkit_web_view_set_background_color(view_.view(), &*background);
    window_.set_background(*background);
  }
}

void DesktopShell::begin_loading(PageData page_data, std::string_view service_url) {
  bridge_.install(view_.view(), origin_, service_url, media_server_ ? media_server_->base() : "",
                  [this](commands::Invocation invocation) { dispatch(std::move(invocation)); });
  page_server_.open();
  if (page_data == PageData::Clear) {
    browser_views_.clear_data();
    (void)os::remove_file(background_file_);
  }
  page_data == PageData::Clear ? view_.clear_data_and_load() : view_.load();

  auto on_signal = [](gpointer shell) -> gboolean {
    static_cast<DesktopShell*>(shell)->quit();
    return G_SOURCE_CONTINUE;
  };
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) g_unix_signal_add(signal, on_signal, this);
}

Ending DesktopShell::run(app::Application& application) {
  application_ = &application;
  application.install_browser(browser_views_);
  for (auto& call : std::exchange(waiting_calls_, {})) application.dispatcher().dispatch(std::move(call));

  if (!quit_before_run_) {
    window_.show();
    gtk_main();
  }

  // Shutting down can take seconds, and nothing may wait for the page meanwhile.
  window_.hide();
  remember_background();
  view_.unload();
  browser_views_.close_all();
  gdk_display_flush(gdk_display_get_default());
  bridge_.disconnect();
  application_ = nullptr;
  return ending_;
}

// A page that does not answer in time leaves the background kept before.
void DesktopShell::remember_background() {
  struct Answer {
    bool came = false;
    std::optional<std::string> colour;
  };
  auto answer = std::make_shared<Answer>();
  ask_page(view_.view(), "getComputedStyle(document.body).backgroundColor",
           [answer](std::optional<std::string> colour) { *answer = {true, std::move(colour)}; });
  if (!run_main_loop_until([answer] { return answer->came; }, background_wait_millis) || !answer->colour)
    return;
  auto kept = os::replace_file(background_file_, *answer->colour);
  if (!kept) log_line("could not keep the page's background: {}", kept.error().message);
}

void DesktopShell::dispatch(commands::Invocation invocation) {
  if (is_shell_command(invocation.command)) return shell_commands_.dispatch(invocation);
  if (application_ == nullptr) return waiting_calls_.push_back(std::move(invocation));
  application_->dispatcher().dispatch(std::move(invocation));
}

// Work that is under way carries on behind a hidden window, which the next launch brings back.
void DesktopShell::on_close_request() {
  if (application_ == nullptr || !application_->has_active_work()) return quit();
  hidden_for_work_ = true;
  window_.hide();
}

// Before run(), the main loop turns only while the back end opens, and run() then returns at once.
void DesktopShell::quit() {
  if (gtk_main_level() > 0) return gtk_main_quit();
  quit_before_run_ = true;
}

void DesktopShell::accept_deep_link(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return;
  auto parts = text::split_once(arguments[0], ":");
  if (!parts || !text::equal_ignoring_ascii_case(parts->first, protocol::manifest::deep_link_scheme)) return;
  shell_commands_.set_deep_link(arguments[0]);
  emit("deep-link://new-url", json::write(arguments));
}

void DesktopShell::on_second_launch(const std::vector<std::string>& arguments) {
  accept_deep_link(arguments);
  if (application_ == nullptr) return;  // the window is shown as soon as the data is open
  window_.show();
  window_.unminimize();
  window_.focus();
  if (!std::exchange(hidden_for_work_, false)) return;
  if (auto count = application_->tracked_process_count(); count > 0)
    emit("terminal://background-notice", json::write(json::object({{"count", count}})));
}

void DesktopShell::emit(std::string_view event, std::string_view payload_json) {
  bridge_.emit(event, payload_json);
}

// Someone who is looking at the window learns the news there.
void DesktopShell::notify(std::string title, std::string body) {
  post_to_main([this, title = std::move(title), body = std::move(body)]() mutable {
    if (window_.is_in_front()) return;
    notifications_.spawn([title = std::move(title), body = std::move(body)] {
      if (auto shown = show_notification(title, body); !shown)
        log_line("failed to show a notification: {}", shown.error().message);
    });
  });
}

void DesktopShell::allow_asset(const Path& file) {
  asset_scope_.allow(file);
}

Result<std::vector<Path>, host::DialogError> DesktopShell::choose_files(const host::FileDialog& dialog,
                                                                        const Cancel& cancel) {
  OneShot<Chosen> choice;
  post_to_main([this, dialog, choice] {
    page_look(view_.view(), [this, dialog, choice](Look look) {
      show_file_chooser(window_.window(), look, dialog,
                        [choice](Chosen chosen) { choice.send(std::move(chosen)); });
    });
  });
  auto chosen = choice.receive(cancel);
  // Not the user's answer: the call was given up, or the window went before the dialog could answer.
  if (!chosen) return fail(host::DialogError{.message = "the dialog was given up before it answered"});
  return *std::move(chosen);
}

Result<> DesktopShell::open_with_default_handler(const Path& file) {
  return open_file(file);
}

Result<> DesktopShell::change_window(host::WindowAction action) {
  post_to_main([this, action] {
    switch (action) {
      case host::WindowAction::Close:
        return window_.request_close();
      case host::WindowAction::Minimize:
        return window_.minimize();
      case host::WindowAction::ToggleMaximize:
        return window_.toggle_maximize();
      case host::WindowAction::ToggleFullscreen:
        return window_.set_fullscreen(!window_.is_fullscreen());
    }
  });
  return {};
}

bool DesktopShell::window_is_maximized(const Cancel& cancel) {
  return ask_main([this] { return window_.is_maximized(); }, cancel).value_or(false);
}

Result<> DesktopShell::restart() {
  post_to_main([this] {
    ending_ = Ending::Restart;
    gtk_main_quit();
  });
  return {};
}

}  // namespace zuvo::shell
