/*
 * Takes the back end from process start to shutdown. prepare() settles what concerns the whole
 * process, listen() fills in the options and opens a gateway if no service address is configured,
 * open() gives that gateway its records and opens the store, and the last start() hands both to a
 * new Application. OpenedData is moved from step to step, so a failure on the way drops what it
 * already holds. The destructor stops the dispatcher while the host and the gateway still exist.
 */
#include "app/application.h"

#include <csignal>
#include <optional>
#include <thread>

#include "app/data_folder.h"
#include "app/env_file.h"
#include "base/log.h"
#include "commands/areas.h"
#include "gateway/vendors.h"
#include "host/host.h"
#include "os/fatal_signals.h"
#include "os/folder.h"
#include "os/own_process.h"
#include "protocol/manifest.h"

namespace zuvo::app {
namespace {

Error store_failure(const store::StoreError& error) {
  auto cause = "store: " + error.message();
  if (error.kind == store::StoreError::Kind::Locked)
    return {fmt::format("fatal: another Zuvo process is using this data folder; close it and try again ({})",
                        cause)};
  return {"fatal: failed to initialize application state: " + cause};
}

Result<> serve_gateway(gateway::Gateway& gateway, const Path& data_folder) {
  auto records = TRY(map_error(gateway::Records::open(data_folder), store_failure));
  return with_prefix(start_failure, gateway.serve(std::move(records)));
}

}  // namespace

Result<Startup> Startup::prepare() {
  // Writing to a closed pipe or socket then fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  os::report_fatal_signals();
  os::raise_open_file_limit();
  os::close_to_other_processes();
  auto names = load_env_file();
  // The copy is taken after the .env file is loaded and before the keys are erased, so it holds
  // both; either swap would lose one of them.
  auto environment = os::current_environment();
  for (auto name : gateway::key_variables) os::erase_environment_variable(name);
  Startup startup{TRY(with_prefix(start_failure, app::data_folder())), std::move(environment),
                  std::move(names), std::string(protocol::manifest::page_origin)};
  auto children = os::ChildWatch::install(startup.data_folder / started_processes_folder);
  // Without the watch the start still succeeds, with `children` left null.
  if (!children) {
    log_line("processes that this run starts may outlive a crash: {}", children.error().message);
  } else {
    startup.children = *std::move(children);
  }
  return startup;
}

Result<std::unique_ptr<Application>> Application::start(const Startup& startup, host::Desktop& desktop) {
  return start(TRY(open(TRY(listen(startup)))), desktop);
}

Result<OpenedData> Application::listen(const Startup& startup) {
  TRY(with_prefix(start_failure, os::create_folders(startup.data_folder, os::Access::Private)));
  OpenedData opened{.options = {
                        .data_folder = startup.data_folder,
                        .build_commit = ZUVO_BUILD_COMMIT,
                        .update_public_key = ZUVO_UPDATE_PUBLIC_KEY,
                        .engine_registry = ZUVO_ENGINE_REGISTRY,
                    }};
  auto configured_url = host::agent_api_base_url();
  if (!configured_url) {
    opened.gateway = TRY(with_prefix(
        start_failure,
        gateway::Gateway::listen({startup.page_origin, startup.environment, startup.env_file_names})));
  }
  // `configured_url` is dereferenced only when there is no gateway, which is when it has a value.
  opened.options.service_url = opened.gateway ? opened.gateway->base_url() : *configured_url;
  return opened;
}

Result<OpenedData> Application::open(OpenedData listening) {
  // The databases open side by side, since deriving their keys is most of the time that this takes.
  std::optional<store::StoreResult<std::unique_ptr<store::Store>>> store;
  // The worker writes `store` by reference but reads its own copy of the options, so this thread
  // can go on using `listening`.
  std::jthread opening([&store, options = listening.options] { store = host::Host::open_store(options); });
  Result<> served;
  if (listening.gateway) served = serve_gateway(*listening.gateway, listening.options.data_folder);
  // `store` may be read only after the join. If both halves fail, the gateway's error is the one
  // returned.
  opening.join();
  TRY(served);
  listening.store = TRY(map_error(*std::move(store), store_failure));
  return listening;
}

std::unique_ptr<Application> Application::start(OpenedData opened, host::Desktop& desktop) {
  auto host = host::Host::open(std::move(opened.options), desktop, std::move(opened.store));
  return std::unique_ptr<Application>(new Application(std::move(opened.gateway), std::move(host)));
}

// Members are built in declaration order, so `host_` is set before the dispatcher's arguments
// dereference it.
Application::Application(std::unique_ptr<gateway::Gateway> gateway, std::unique_ptr<host::Host> host)
    : gateway_(std::move(gateway)),
      host_(std::move(host)),
      dispatcher_(commands::all_commands(), {host_->desktop, *host_}) {}

Application::~Application() {
  // Cancelling comes first, because the wait is given no time limit and would otherwise last until
  // the commands end by themselves.
  dispatcher_.cancel();
  dispatcher_.wait_until_idle({});
}

void Application::install_browser(host::TabViews& views) {
  host_->install_browser(views);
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
