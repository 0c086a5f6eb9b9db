// What the host is told when it opens. It never changes afterwards.
#pragma once

#include <optional>
#include <string>

#include "os/environment.h"
#include "os/path.h"

namespace zuvo::host {

struct HostOptions {
  Path store_path() const { return data_folder / "zuvo-agent.db"; }
  Path run_journal_folder() const { return data_folder / "run-journal"; }
  Path org_folder() const { return data_folder / "org"; }
  Path org_plugins_folder() const { return data_folder / "org-plugins"; }
  Path plans_folder() const { return data_folder / "plans"; }
  Path terminal_registry_file() const { return data_folder / "pty-registry"; }

  Path data_folder;
  std::string service_url;  // without a final "/" and without "/agent/v1"
  std::string build_commit = "unknown";
  std::string update_public_key;
  std::string engine_registry;  // the npm registry that the external engines come from
  std::string channel = "dev";
};

// The address of the online service that the environment names, in the form of `service_url`.
std::optional<std::string> agent_api_base_url(const os::Environment& environment = os::current_environment());

}  // namespace zuvo::host
