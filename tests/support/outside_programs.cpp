/*
 * Gives the paths of programs below ZUVO_NODE_MODULES, a string literal that is joined to the rest
 * at compile time. Nothing here checks that they exist.
 */
#include "support/outside_programs.h"

#include <fmt/format.h>
#include <unistd.h>

#include "base/log.h"
#include "os/file.h"

namespace zuvo::testing {

Path codex_program() {
  return ZUVO_NODE_MODULES "/@openai/codex-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex";
}

Path claude_program() {
  return ZUVO_NODE_MODULES "/@anthropic-ai/claude-code-linux-x64/claude";
}

Path unprivileged_claude_program(const Path& folder) {
  // Goes by the effective user, so only a process running as root gets the launcher.
  if (::geteuid() != 0) return claude_program();
  // The one capability lets it into the run's private folder, which belongs to root.
  auto script = fmt::format(
      "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups "
      "--inh-caps=+dac_override --ambient-caps=+dac_override '{}' \"$@\"\n",
      claude_program().string());
  auto launcher = folder / "claude";
  // The script needs its mode set to be executable. If either step fails, the test program cannot
  // go on.
  if (!os::write_file(launcher, script) || !os::set_mode(launcher, 0755)) fatal("could not write a launcher");
  return launcher;
}

Path everything_server_script() {
  return ZUVO_NODE_MODULES "/@modelcontextprotocol/server-everything/dist/index.js";
}

}  // namespace zuvo::testing
