// What the Codex app-server is started with: its private folder, configuration and environment.
#pragma once

#include <optional>
#include <string>

#include "os/process.h"
#include "protocol/run_request.h"

namespace zuvo::codex {

// Codex's home for one run. It stays for a day, but for the file with the secret addresses.
class RunFolder {
 public:
  explicit RunFolder(Path path) : path_(std::move(path)) {}
  RunFolder(const RunFolder&) = delete;
  ~RunFolder();

  Result<> prepare(const protocol::RunRequest& request) const;
  // These do not go on the command line, which every user of the machine can read.
  Result<> write_addresses(const std::string& shim_url, const std::optional<std::string>& bridge_url) const;

  const Path& path() const { return path_; }
  Path scratch() const { return path_ / "workspace"; }
  Path catalog() const { return path_ / "catalog.json"; }

 private:
  Path config() const { return path_ / "config.toml"; }

  const Path path_;
};

os::Command codex_command(const Path& program, const protocol::RunRequest& request, const RunFolder& folder);

}  // namespace zuvo::codex
