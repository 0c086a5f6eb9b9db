/*
 * Chooses the shell for a command and builds its argument list. A requested shell is used or
 * refused, never replaced; without a request the search runs from $SHELL to bash to sh.
 */
#include "project/sandbox/shell.h"

#include "base/text.h"
#include "os/environment.h"
#include "os/file_info.h"
#include "os/user_folders.h"

namespace zuvo::sandbox {
namespace {

Result<ShellSpec> requested_shell(const std::string& requested) {
  if (!os::is_executable(requested))
    return fail("requested shell {} does not exist or is not executable", requested);
  // The shell starts in another folder. Its links stay unresolved: many shells behave by their name.
  if (requested.starts_with('/')) return ShellSpec{requested};
  // A bare "bash" therefore means a file in the working folder and is not looked up on PATH.
  return ShellSpec{TRY(os::working_folder()) / requested};
}

Result<ShellSpec> shell_pick_default() {
  // An unset, relative or unusable $SHELL is passed over without a notice.
  if (auto own = os::env("SHELL"); own && own->starts_with('/') && os::is_executable(*own))
    return ShellSpec{*own};
  if (auto bash = os::find_program("bash")) return ShellSpec{*bash};
  if (auto sh = os::find_program("sh"))
    return ShellSpec{.path = *sh, .notice = "bash was not found; falling back to sh"};
  return fail("no usable shell found ($SHELL, bash, sh all unavailable)");
}

}  // namespace

std::string program_resolve_path(std::string_view name) {
  if (name.contains('/')) return std::string(name);
  // A name that is not found is returned unchanged, which leaves the failure to whoever starts it.
  return os::find_program(name).value_or(name);
}

os::Command shell_command(std::string_view text) {
  return {.program = "/bin/sh", .args = {"-c", std::string(text)}};
}

Result<ShellSpec> shell_resolve(const std::optional<std::string>& requested) {
  return requested ? requested_shell(*requested) : shell_pick_default();
}

ShellSpec shell_command_args(ShellSpec shell, std::string_view text) {
  // The stem drops an extension and case is ignored, so PowerShell.exe matches "powershell".
  if (text::is_one_of(text::ascii_lower(shell.path.stem().native()), {"pwsh", "powershell"})) {
    shell.args.insert(shell.args.end(), {"-NoProfile", "-Command"});
  } else {
    shell.args.emplace_back("-c");
  }
  // Goes last and as a single argument, so its spaces and quotes reach the shell intact.
  shell.args.emplace_back(text);
  return shell;
}

Result<ShellSpec> pty_shell_command(const std::optional<std::string>& requested, std::string_view text) {
  return shell_command_args(TRY(shell_resolve(requested)), text);
}

}  // namespace zuvo::sandbox
