// The long-lived services of the back end, which commands share. Each may be called from any thread. They are
// declared in the order in which they depend on each other.
#pragma once

#include "agent/engines/builtin/brisel_adapter.h"
#include "agent/runs/background/bg_agent_manager.h"
#include "host/account/session.h"
#include "host/background/agent_reports.h"
#include "host/background/agent_store.h"
#include "host/browser/browser_manager.h"
#include "host/browser/chrome_relay.h"
#include "host/engines/engine_installer.h"
#include "host/events/run_event_hub.h"
#include "host/instructions/instruction_services.h"
#include "host/local_models/ollama_proxy.h"
#include "host/options.h"
#include "host/plugins/marketplaces.h"
#include "host/plugins/plugin_installer.h"
#include "host/processes/process_host.h"
#include "host/processes/terminal_budget.h"
#include "host/processes/terminal_streams.h"
#include "host/runs/foreground_runs.h"
#include "host/tool_servers/server_editor.h"
#include "host/updates/updater.h"
#include "host/workspace/open_file_watch.h"
#include "host/workspace/workspace_files.h"

namespace zuvo::host {

class Host {
  // Declared first, so that it closes after everything that writes to it.
  const std::unique_ptr<store::Store> owned_store_;

 public:
  // Opens the store, restores what the last session left and ends the terminals that it orphaned. The data
  // folder must exist, and `desktop` must outlive the host.
  static store::StoreResult<std::unique_ptr<Host>> open(HostOptions options, Desktop& desktop);

  // The same in two steps, for a caller that opens the store beside other work.
  static store::StoreResult<std::unique_ptr<store::Store>> open_store(const HostOptions& options);
  static std::unique_ptr<Host> open(HostOptions options, Desktop& desktop,
                                    std::unique_ptr<store::Store> store);

  // Ends what is running and saves what is pending.
  ~Host();

  // Whether closing the window would cut something short.
  bool has_active_work() const;

  // Gives the panel its views, which must outlive the host, and from then on gives runs the browser tools.
  void install_browser(TabViews& views);

  Result<tools::SharedBrowser> connect_chrome(const ChromeTarget& target, const Cancel& cancel);

  const HostOptions options;
  Desktop& desktop;
  store::Store& store;

  SignInSession session;
  Workspace workspace;
  WorkspaceFiles files{workspace};
  OpenFileWatch open_files{workspace, desktop};
  InstructionServices instructions;
  ToolServers tool_servers;
  ToolServerEditor tool_server_editor{store, tool_servers, desktop};
  Marketplaces marketplaces{instructions};
  PluginInstaller plugin_installer{store, tool_servers, instructions, options.org_plugins_folder()};
  EnginePrograms engine_programs;
  BrowserManager browser_panel{desktop};
  EngineInstaller engine_installer{engine_programs, desktop};
  Updater updater{{.public_key = options.update_public_key}, desktop};
  OllamaProxy ollama;

  TranscriptStore transcripts;
  RunEventHub events;

  const std::shared_ptr<terminal::PtyManager> terminals = std::make_shared<terminal::PtyManager>();
  TerminalBudget terminal_budget;
  TerminalStreams terminal_streams;
  const std::shared_ptr<ProcessHost> processes;

  const pipeline::SharedServices run_services;
  tools::Browsers& browsers = run_services->tools->browsers;

  const std::shared_ptr<builtin::BriselAdapter> builtin_engine;
  runs::RunManager runs;
  ForegroundRuns foreground_runs;

  BgAgentReports background_reports;
  BgAgentPersistence background_records;
  runs::BgAgentManager background_agents;

 private:
  Host(HostOptions options, Desktop& desktop, std::unique_ptr<store::Store> store);
  pipeline::SharedServices make_run_services();
  void register_outside_engines();
};

}  // namespace zuvo::host
