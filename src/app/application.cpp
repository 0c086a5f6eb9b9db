#include "app/application.h"

#include <csignal>

#include "app/data_folder.h"
#include "app/env_file.h"
#include "commands/areas.h"
#include "host/host.h"
#include "os/folder.h"
#include "protocol/manifest.h"

namespace zuvo::app {
namespace {

Result<std::unique_ptr<host::Host>> open_host(host::HostOptions options, host::Desktop& desktop) {
  auto host = host::Host::open(std::move(options), desktop);
  if (host) return *std::move(host);
  auto cause = "store: " + host.error().message();
  if (host.error().kind == store::StoreError::Kind::Locked)
    return fail("fatal: another Zuvo process is using this data folder; close it and try again ({})", cause);
  return fail("fatal: failed to initialize application state: {}", cause);
}

}  // namespace

Result<Startup> Startup::prepare() {
  std::signal(SIGPIPE, SIG_IGN);
  auto names = load_env_file();
  return Startup{TRY(with_prefix(start_failure, app::data_folder())), std::move(names),
                 std::string(protocol::manifest::page_origin)};
}

Result<std::unique_ptr<Application>> Application::start(const Startup& startup, host::Desktop& desktop) {
  TRY(with_prefix(start_failure, os::create_folders(startup.data_folder, os::Access::Private)));
  host::HostOptions options{
      .data_folder = startup.data_folder,
      .service_url = host::agent_api_base_url().value_or("http://localhost:3001"),
      .build_commit = ZUVO_BUILD_COMMIT,
  };
  auto host = TRY(open_host(std::move(options), desktop));
  return std::unique_ptr<Application>(new Application(std::move(host)));
}

Application::Application(std::unique_ptr<host::Host> host)
    : host_(std::move(host)), dispatcher_(commands::all_commands(), {host_->desktop, *host_}) {}

Application::~Application() {
  dispatcher_.cancel();
  dispatcher_.wait_until_idle({});
}

const std::string& Application::service_url() const {
  return host_->options.service_url;
}

bool Application::has_active_work() const {
  return host_->has_active_work();
}

std::size_t Application::tracked_process_count() const {
  return host_->processes->live_count();
}

}  // namespace zuvo::app
