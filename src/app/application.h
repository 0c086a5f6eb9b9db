// The whole back end, started and stopped in the right order, with a window or without one.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "commands/dispatcher.h"
#include "gateway/gateway.h"
#include "host/browser/tab_views.h"
#include "host/desktop.h"
#include "host/options.h"
#include "os/child_watch.h"
#include "store/store.h"

namespace zuvo::app {

// Begins the line for standard error when the process cannot start.
inline constexpr std::string_view start_failure = "Zuvo AI failed to start: ";

// What is settled before any thread or window exists.
struct Startup {
  // Loads ".env", finds the data folder, ignores SIGPIPE and raises the limit of open files. Takes the
  // vendors' keys out of the process's environment and keeps other processes out of its memory, so that no
  // command that it runs can read them there. A failure's message is a whole line.
  static Result<Startup> prepare();

  Path data_folder;
  os::Environment environment;           // as the process was started, with ".env" and the keys
  std::set<std::string> env_file_names;  // the variables that came from ".env"
  std::string page_origin;
  std::shared_ptr<os::ChildWatch> children;  // none if it could not be set up
};

// What takes most of the start-up and needs no window: the two databases, each of which derives its key, and
// the local stand-in for the service.
struct OpenedData {
  host::HostOptions options;
  std::unique_ptr<gateway::Gateway> gateway;  // none when the online service is configured
  std::unique_ptr<store::Store> store;        // none until open()
};

class Application {
 public:
  // A failure's message is the whole line for standard error. `desktop` must outlive the application.
  static Result<std::unique_ptr<Application>> start(const Startup& startup, host::Desktop& desktop);

  // The same in steps, so that the window can show the page while the databases open on another thread.
  // listen() is quick: it settles the options and the service's address, where the local stand-in already
  // listens, though it answers only once open() has given it its records.
  static Result<OpenedData> listen(const Startup& startup);
  static Result<OpenedData> open(OpenedData listening);
  static std::unique_ptr<Application> start(OpenedData opened, host::Desktop& desktop);

  // Shuts down: ends what is running and saves what is pending.
  ~Application();

  commands::Dispatcher& dispatcher() { return dispatcher_; }

  // For a program with a window. The views must outlive the application.
  void install_browser(host::TabViews& views);

  // The base address of the online service, or of its local stand-in.
  const std::string& service_url() const;

  // Whether a run, a background agent or a process of the agent is still going. Neither call waits.
  bool has_active_work() const;
  std::size_t tracked_process_count() const;

 private:
  Application(std::unique_ptr<gateway::Gateway> gateway, std::unique_ptr<host::Host> host);

  std::unique_ptr<gateway::Gateway> gateway_;  // none when the online service is configured
  std::unique_ptr<host::Host> host_;
  commands::Dispatcher dispatcher_;
};

}  // namespace zuvo::app
