// The text of the user's and the project's hook file, for the editor in the settings. The text is not
// checked: what is wrong with it shows in the list of hooks. `source` is "user" or "project".
#pragma once

#include "host/host_result.h"
#include "project/instructions/sources.h"
#include "protocol/hooks.h"

namespace zuvo::host {

// A file that does not exist reads as empty.
HostResult<protocol::HookFileContent> hooks_read_file(const instructions::InstructionSources& sources,
                                                      std::string_view source);

HostResult<> hooks_write_file(const instructions::InstructionSources& sources, std::string_view source,
                              std::string_view content);

}  // namespace zuvo::host
