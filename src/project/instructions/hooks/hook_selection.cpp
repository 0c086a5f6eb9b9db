/*
 * Collects the hook files of the user, the project and the plugins, and works out whether their
 * hooks may run. hooks_load builds the list; selecting, counting and listing then take it together
 * with the trust flag and the approvals. All three ask state_of, so what is shown as active agrees
 * with what is selected. The state belongs to a whole file, and a hook's own problem overrides it
 * for that hook.
 */
#include "project/instructions/hooks/hook_selection.h"

#include "base/crypto.h"
#include "base/text.h"
#include "project/instructions/names.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

using protocol::HookEntryStatus;
using protocol::HookSource;

// No real hook reaches this index, so the row for a file's own problems gets an id apart from
// those of its hooks.
constexpr uint64_t problem_row_index = UINT64_MAX;

struct FileState {
  HookEntryStatus status;
  bool changed = false;
};

FileState state_of(const HookFile& file, bool project_trusted, const HookApprovals& approvals) {
  // Returns before `approvals` is called, so no approval is looked up for the user's own file.
  if (file.source == HookSource::User) return {HookEntryStatus::Active};
  auto approved = approvals(file.path);
  // Without an approval this is false, as an empty optional never equals a string. `changed`
  // therefore needs an earlier approval of different contents, and it is reported for an untrusted
  // project too.
  bool current = approved == file.fingerprint;
  bool changed = approved && !current;
  if (!project_trusted) return {HookEntryStatus::UntrustedWorkspace, changed};
  return {current ? HookEntryStatus::Active : HookEntryStatus::NeedsTrust, changed};
}

// The first 8 bytes of the digest, which tell the rows of a list apart.
std::string hook_entry_id(std::string_view file, const HookEntry& hook, uint64_t index) {
  // A NUL ends each field, so matcher `a` with command `bc` hashes differently from `ab` with `c`.
  // The index tells identical hooks of one file apart, which also means that moving a hook changes
  // its id. Eight bytes make the 16 hex digits kept.
  return sha256_hex(fmt::format("{1}{0}{2}{0}{3}{0}{4}{0}{5}{0}", '\0', file, json::name_of(hook.event),
                                hook.matcher, hook.command, index))
      .substr(0, 16);
}

protocol::HookEntryView row_of(const HookFile& file, FileState state, const HookEntry& hook, uint64_t index) {
  auto path = path_text(file.path);
  return {.id = hook_entry_id(path, hook, index),
          .source = file.source,
          .file = path,
          .event = hook.event,
          .matcher = hook.matcher,
          .command = hook.command,
          .timeout_sec = hook.timeout_sec,
          .status = hook.problem ? HookEntryStatus::Invalid : state.status,
          .changed = state.changed,
          .fingerprint = file.fingerprint,
          .error = hook.problem};
}

}  // namespace

std::optional<Path> hooks_file_path(const InstructionSources& sources) {
  if (!sources.project_root) return std::nullopt;
  return *sources.project_root / ".zuvo/hooks.json";
}

std::optional<Path> user_hooks_file_path(const InstructionSources& sources) {
  if (!sources.zuvo_home) return std::nullopt;
  return *sources.zuvo_home / "hooks.json";
}

std::vector<HookFile> hooks_load(const InstructionSources& sources) {
  std::vector<HookFile> files;
  auto add = [&](std::optional<HookFile> file) {
    if (file) files.push_back(*std::move(file));
  };
  auto add_plugins = [&](const Path& folder) {
    for (const auto& [name, kind] : entries_of(folder)) {
      // A link is not of kind File, so it is passed over even when it points to a JSON file in the
      // same folder. The extension may be in either case.
      if (kind != os::FileKind::File || !has_extension(name, "json")) continue;
      add(hooks_file_read(HookSource::Plugin, folder / name));
    }
  };

  // The order of these calls carries through to the runnable hooks and to the listed rows.
  if (auto path = user_hooks_file_path(sources)) add(hooks_file_read(HookSource::User, *path));
  if (auto path = hooks_file_path(sources))
    add(hooks_file_read(HookSource::Project, *path, sources.project_root));
  if (sources.zuvo_home) add_plugins(*sources.zuvo_home / plugin_hooks_folder);
  if (sources.project_root) add_plugins(*sources.project_root / ".zuvo" / plugin_hooks_folder);
  return files;
}

std::vector<RunnableHook> hooks_select_runnable(std::span<const HookFile> files, bool project_trusted,
                                                const HookApprovals& approvals) {
  std::vector<RunnableHook> runnable;
  for (const auto& file : files) {
    if (state_of(file, project_trusted, approvals).status != HookEntryStatus::Active) continue;
    for (const auto& hook : file.hooks) {
      // The fingerprint leaves refused hooks out, so an approval of the file says nothing about
      // them.
      if (hook.problem) continue;
      runnable.push_back({file.path, file.source, hook.event, hook.matcher, hook.command, hook.timeout_sec});
    }
  }
  return runnable;
}

size_t hooks_count_unapproved(std::span<const HookFile> files, bool project_trusted,
                              const HookApprovals& approvals) {
  size_t count = 0;
  for (const auto& file : files) {
    auto status = state_of(file, project_trusted, approvals).status;
    // Files of an untrusted project do not count, because an approval alone would not make them
    // run.
    if (status == HookEntryStatus::NeedsTrust) count += file.loaded_count();
  }
  return count;
}

std::vector<protocol::HookEntryView> hooks_view_list(std::span<const HookFile> files, bool project_trusted,
                                                     const HookApprovals& approvals) {
  std::vector<protocol::HookEntryView> rows;
  for (const auto& file : files) {
    auto state = state_of(file, project_trusted, approvals);
    for (size_t index = 0; index < file.hooks.size(); ++index) {
      rows.push_back(row_of(file, state, file.hooks[index], index));
    }
    if (file.problems.empty()) continue;
    // The event and timeout of this row are just the defaults of HookEntry, PreToolUse and 30; the
    // joined problems are what it is for.
    HookEntry problems{.problem = text::join(file.problems, "; ")};
    rows.push_back(row_of(file, {HookEntryStatus::Invalid}, problems, problem_row_index));
  }
  return rows;
}

}  // namespace zuvo::instructions
