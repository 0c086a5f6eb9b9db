// Installs an external engine, and reports how far it is on "engine-install://progress".
//
// An archive is unpacked into a new folder, and the engine's path is a link into that folder. Replacing the
// link is the last step, so whatever fails before it leaves the earlier engine as it was.
#pragma once

#include <mutex>

#include "host/desktop.h"
#include "host/engines/engine_downloads.h"
#include "host/engines/engine_programs.h"
#include "host/host_result.h"

namespace zuvo::host {

class EngineInstaller {
 public:
  EngineInstaller(EnginePrograms& programs, Desktop& desktop) : programs_(programs), desktop_(desktop) {}

  HostResult<> install(protocol::EngineKind engine, const std::optional<EngineDownload>& download,
                       const Cancel& cancel);

 private:
  HostResult<Path> carry_out(protocol::EngineKind engine, const std::optional<EngineDownload>& download,
                             const Cancel& cancel);
  Result<std::string> fetch(protocol::EngineKind engine, const std::string& url, const Cancel& cancel);
  void report(protocol::EngineKind engine, protocol::InstallPhase phase);

  EnginePrograms& programs_;
  Desktop& desktop_;
  std::mutex folder_mutex_;
};

}  // namespace zuvo::host
