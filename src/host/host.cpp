#include "host/host.h"

#include "store/schema.h"

namespace zuvo::host {

store::StoreResult<std::unique_ptr<Host>> Host::open(HostOptions options, Desktop& desktop) {
  // The store's lock shows that no other process uses this data folder, so nothing else is touched before it.
  auto store = TRY(store::Store::open(options.store_path(), store::migrations_all()));
  return std::unique_ptr<Host>(new Host(std::move(options), desktop, std::move(store)));
}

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
      processes(std::make_shared<ProcessHost>(terminals, std::bind_front(&Host::report_process, this))) {
  terminal::terminal_orphans_reap(options.terminal_registry_file());
  terminals->attach_registry(options.terminal_registry_file());
}

Host::~Host() {
  processes->shut_down();
}

bool Host::has_active_work() const {
  return events.any_open() || processes->live_count() > 0;
}

void Host::report_process(const protocol::TerminalLifecycle& notice) {
  events.publish_process(notice);
  if (notice.phase == protocol::LifecyclePhase::Exited) desktop.work_ended();
}

}  // namespace zuvo::host
