#include "app/application.h"

#include <csignal>

#include "app/data_folder.h"
#include "app/env_file.h"
#include "commands/areas.h"
#include "os/folder.h"
#include "protocol/manifest.h"

namespace zuvo::app {

Result<Startup> Startup::prepare() {
  std::signal(SIGPIPE, SIG_IGN);
  auto names = load_env_file();
  return Startup{TRY(with_prefix(start_failure, app::data_folder())), std::move(names),
                 std::string(protocol::manifest::page_origin)};
}

Result<std::unique_ptr<Application>> Application::start(const Startup& startup, host::Desktop& desktop) {
  TRY(with_prefix(start_failure, os::create_folders(startup.data_folder, os::Access::Private)));
  return std::unique_ptr<Application>(new Application(desktop));
}

Application::Application(host::Desktop& desktop) : dispatcher_(commands::all_commands(), {desktop}) {}

Application::~Application() {
  dispatcher_.cancel();
  dispatcher_.wait_until_idle({});
}

}  // namespace zuvo::app
