/*
 * Keeps one optional path per engine behind a mutex. The constructor fills it by discovery, set
 * overwrites it after an installation, and program falls back on a bare file name when there is
 * none.
 */
#include "host/engines/engine_programs.h"

#include "os/environment.h"
#include "os/file_info.h"
#include "os/user_folders.h"

namespace zuvo::host {
namespace {

using protocol::EngineKind;

struct EngineNames {
  std::string_view variable;
  std::string_view file;
  std::string_view folder;
};

EngineNames names_of(EngineKind engine) {
  if (engine == EngineKind::Codex) return {"ZUVO_CODEX_BIN", "codex-app-server", "codex"};
  return {"ZUVO_CLAUDE_AGENT_BIN", "claude", "claude-agent"};
}

}  // namespace

EnginePrograms::EnginePrograms(Path data_folder) : data_folder_(std::move(data_folder)) {
  // Both engines get an entry here, even an empty one, which is why path can use at without a
  // check.
  for (auto engine : {EngineKind::Codex, EngineKind::ClaudeCode}) paths_[engine] = discover(engine);
}

std::optional<Path> EnginePrograms::path(EngineKind engine) const {
  std::lock_guard lock(mutex_);
  return paths_.at(engine);
}

Path EnginePrograms::program(EngineKind engine) const {
  return path(engine).value_or(names_of(engine).file);
}

void EnginePrograms::set(EngineKind engine, Path program) {
  std::lock_guard lock(mutex_);
  paths_[engine] = std::move(program);
}

Path EnginePrograms::install_path(EngineKind engine) const {
  auto names = names_of(engine);
  return data_folder_ / "engines" / names.folder / names.file;
}

std::optional<Path> EnginePrograms::discover(EngineKind engine) const {
  auto names = names_of(engine);
  Path preferred;
  // A variable that is set, even to nothing, rules out the program's own folder. The installed
  // engine is still tried when the variable names no file.
  if (auto named = os::env(names.variable)) {
    // An engine starts in a project's folder, where a relative path would name something else.
    if (!named->empty()) preferred = os::working_folder().value_or("/") / *named;
  } else if (auto own = os::current_program()) {
    preferred = own->parent_path() / names.file;
  }
  // The order decides: an engine named by the variable or lying beside this program wins over an
  // installed one.
  for (const auto& candidate : {preferred, install_path(engine)})
    if (os::is_file(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace zuvo::host
