// The real programs of the two outside engines and of a tool server, at the versions that third_party/ pins.
// All work offline, the engines against a scripted model.
#pragma once

#include "os/path.h"

namespace zuvo::testing {

Path codex_program();
Path claude_program();

// The Claude Code program refuses to work for root. For root, this writes a launcher into `folder` that
// starts it as an unprivileged user; for anyone else it gives the program itself.
Path unprivileged_claude_program(const Path& folder);

// The script of @modelcontextprotocol/server-everything, to be run by node.
Path everything_server_script();

}  // namespace zuvo::testing
