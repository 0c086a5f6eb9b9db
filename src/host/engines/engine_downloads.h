// The archives that the external engines are installed from. Each is pinned by its digest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/engines.h"

namespace zuvo::host {

struct EngineDownload {
  std::string url;
  std::string folder;  // of the archive: all that lies in it is installed
  std::string entry;   // the program, within that folder
  std::string sha256;
};

// `registry` is the address of an npm registry. Nothing for a processor that has no archive.
std::optional<EngineDownload> engine_download(protocol::EngineKind engine, std::string_view architecture,
                                              std::string_view registry);

}  // namespace zuvo::host
