// The window with all that belongs to it, and the back end's way to them. Made, run and destroyed on the
// main thread.
#pragma once

#include "app/application.h"
#include "host/desktop.h"
#include "shell/asset_scope.h"
#include "shell/bridge.h"
#include "shell/browser/browser_views.h"
#include "shell/input_order.h"
#include "shell/main_view.h"
#include "shell/main_window.h"
#include "shell/media_server.h"
#include "shell/page_server.h"
#include "shell/shell_commands.h"

namespace zuvo::shell {

enum class Ending { Quit, Restart };

class DesktopShell : public host::Desktop {
 public:
  DesktopShell(const app::Startup& startup, PageAssets assets, const ServiceOrigins& service,
               Automation automation);

  enum class PageData { Keep, Clear };

  // Loads the page, in the window that is not shown yet, while the back end opens. The page's calls to the
  // back end wait for run(); those to the window are answered at once.
  void begin_loading(PageData page_data, std::string_view service_url);

  // Shows the window, which a launch that cannot open its data never does, and runs the main loop until the
  // application is to end, unless that was asked for already.
  Ending run(app::Application& application);

  // Takes the link of a launch whose one argument is a link of our scheme.
  void accept_deep_link(const std::vector<std::string>& arguments);
  void on_second_launch(const std::vector<std::string>& arguments);

  void emit(std::string_view event, std::string_view payload_json) override;
  void notify(std::string title, std::string body) override;
  void allow_asset(const Path& file) override;
  Result<std::vector<Path>, host::DialogError> choose_files(const host::FileDialog& dialog,
                                                            const Cancel& cancel) override;
  Result<> open_with_default_handler(const Path& file) override;
  Result<> change_window(host::WindowAction action) override;
  bool window_is_maximized(const Cancel& cancel) override;
  Result<> restart() override;

 private:
  void on_close_request();
  void quit();
  void dispatch(commands::Invocation invocation);
  void remember_background();

  std::string origin_;
  Path background_file_;
  app::Application* application_ = nullptr;          // while the main loop runs
  std::vector<commands::Invocation> waiting_calls_;  // until then
  Ending ending_ = Ending::Quit;
  bool quit_before_run_ = false;
  bool hidden_for_work_ = false;

  AssetScope asset_scope_;
  std::optional<MediaServer> media_server_;
  Bridge bridge_;
  InputOrder input_order_;
  MainView view_;
  PageServer page_server_;
  MainWindow window_;
  BrowserViews browser_views_;
  ShellCommands shell_commands_;
  TaskGroup notifications_;
};

}  // namespace zuvo::shell
