// Where the programs of the two external engines are. They are looked for once, at the start; an installation
// replaces the result. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>

#include "os/path.h"
#include "protocol/engines.h"

namespace zuvo::host {

class EnginePrograms {
 public:
  explicit EnginePrograms(Path data_folder);

  // Nothing when the engine was not found.
  std::optional<Path> path(protocol::EngineKind engine) const;
  // What to start: the path, or else the program's bare name.
  Path program(protocol::EngineKind engine) const;
  void set(protocol::EngineKind engine, Path program);

  // Where an installation puts the program.
  Path install_path(protocol::EngineKind engine) const;

 private:
  std::optional<Path> discover(protocol::EngineKind engine) const;

  const Path data_folder_;
  mutable std::mutex mutex_;
  std::map<protocol::EngineKind, std::optional<Path>> paths_;
};

}  // namespace zuvo::host
