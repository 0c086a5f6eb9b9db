/*
 * Builds the application's host: it opens the store, wires the services, runs and engines to each
 * other, and shuts them down in order. The store is opened first, and the constructor passes it
 * and other members on by reference or callback, so the order in which members are built matters.
 * Events of runs and processes meet in the hub, which also passes what runs publish to the
 * transcripts.
 */
#include "host/host.h"

#include "agent/engines/claude/claude_adapter.h"
#include "agent/engines/codex/codex_adapter.h"
#include "agent/pipeline/budget/result_budget.h"
#include "host/browser/chrome_browser_host.h"
#include "host/browser/panel_browser_host.h"
#include "host/instructions/hook_trust.h"
#include "project/instructions/file_changes.h"
#include "store/schema.h"

namespace zuvo::host {

store::StoreResult<std::unique_ptr<Host>> Host::open(HostOptions options, Desktop& desktop) {
  auto store = TRY(open_store(options));
  return open(std::move(options), desktop, std::move(store));
}

// The store's lock shows that no other process uses this data folder, so nothing else is touched before it.
store::StoreResult<std::unique_ptr<store::Store>> Host::open_store(const HostOptions& options) {
  return store::Store::open(options.store_path(), store::migrations_all());
}

std::unique_ptr<Host> Host::open(HostOptions options, Desktop& desktop, std::unique_ptr<store::Store> store) {
  return std::unique_ptr<Host>(new Host(std::move(options), desktop, std::move(store)));
}

// The parameters are moved into members, so the body and the later initializers have to use
// options and store. The hub needs the transcripts for its observer, the processes publish into
// the hub, and make_run_services reads several members, so each of these must exist before its
// user.
Host::Host(HostOptions host_options, Desktop& host_desktop, std::unique_ptr<store::Store> open_store)
    : owned_store_(std::move(open_store)),
      options(std::move(host_options)),
      desktop(host_desktop),
      store(*owned_store_),
      session(store, options.service_url, desktop),
      workspace(store),
      instructions(options.org_folder(), workspace),
      tool_servers(store, workspace, desktop),
      engine_programs(options.data_folder),
      transcripts(store),
      events(options.run_journal_folder(), desktop, std::bind_front(&TranscriptStore::record, &transcripts)),
      processes(
          std::make_shared<ProcessHost>(terminals, std::bind_front(&RunEventHub::publish_process, &events))),
      run_services(make_run_services()),
      builtin_engine(std::make_shared<builtin::BriselAdapter>(run_services)),
      runs(run_services, builtin_engine),
      foreground_runs(runs, events, browsers),
      background_reports(events, transcripts, desktop),
      background_records(store, transcripts),
      background_agents(runs, background_reports, background_records, *workspace.trusted_roots()) {
  instructions::file_changes_recover(instructions::zuvo_home_dir(), options.data_folder);
  // Deals with what the registry file holds from before, and so runs ahead of attaching this
  // host's own terminals to the same file.
  terminal::terminal_orphans_reap(options.terminal_registry_file());
  terminals->attach_registry(options.terminal_registry_file());
  register_outside_engines();
  // The background agents need runs, and runs needs this engine, so the engine can be told of them
  // only now. It is done before restore, which may bring agents back.
  builtin_engine->set_background_agents(background_agents);
  std::ignore = background_agents.restore();  // the application is of use without them
  session.restore();
}

Host::~Host() {
  // Done here, while all members still exist, since runs, agents and processes use the hub and the
  // store. The processes go last because runs and agents reach them through the shared services.
  foreground_runs.shut_down();
  background_agents.shut_down();
  processes->shut_down();
}

bool Host::has_active_work() const {
  // An ended run can leave a live process or a background agent behind, so all three are asked.
  return events.any_open() || background_agents.any_active() || processes->live_count() > 0;
}

void Host::install_browser(TabViews& views) {
  // The panel gets its views before a browser host that relies on it is installed.
  browser_panel.attach(views);
  browsers.install_builtin_browser_host(std::make_shared<PanelBrowserHost>(browser_panel));
}

Result<tools::SharedBrowser> Host::connect_chrome(const ChromeTarget& target, const Cancel& cancel) {
  return ChromeBrowserHost::begin(
      {
          .target = target,
          .service = {options.service_url, run_services->access_token},
          .desktop = desktop,
          .cancel_run = [this, target] { runs.cancel_run(target.conversation_id, target.run_id); },
      },
      cancel);
}

// Called from the constructor's initializers, so it may use only members that are already built:
// workspace, session, options, store, tool_servers and processes. The token is bound as a call on
// the session, so each use asks for the current one.
pipeline::SharedServices Host::make_run_services() {
  auto services = std::make_shared<pipeline::RunServices>();
  services->trusted_roots = workspace.trusted_roots();
  services->access_token = std::bind_front(&SignInSession::bearer_token, &session);
  services->spill_root = pipeline::spill_root_prepare(options.data_folder);
  services->process_host = processes;
  services->hook_approvals = hook_approvals(store);
  tool_servers.offer_to(*services);
  return services;
}

void Host::register_outside_engines() {
  auto settings = [this](protocol::EngineKind engine, std::string_view runs_folder) {
    // The program's path is looked up each time the engine asks, so a later change is seen without
    // registering again. An engine without a program gives an empty path.
    return bridge::EngineSettings{[this, engine] { return engine_programs.path(engine).value_or(Path()); },
                                  options.data_folder / runs_folder};
  };
  runs.register_adapter(protocol::EngineId::Codex,
                        std::make_shared<codex::CodexAdapter>(
                            run_services, settings(protocol::EngineKind::Codex, "codex-runs")));
  runs.register_adapter(protocol::EngineId::ClaudeCode,
                        std::make_shared<claude::ClaudeAgentAdapter>(
                            run_services, settings(protocol::EngineKind::ClaudeCode, "claude-agent-runs")));
}

}  // namespace zuvo::host
