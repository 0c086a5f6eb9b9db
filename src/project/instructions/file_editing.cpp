/*
 * Reads, writes and deletes rule and skill files, each time after looking the path up in a fresh
 * listing. All three operations go through find_editable, which searches the rules and then the
 * skills, checks the scope of the match and returns what to act on. TRY hands the first failure to
 * the caller, so no later step runs after one.
 */
#include "project/instructions/file_editing.h"

#include "os/file_info.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/rules/rules.h"
#include "project/instructions/skills/skill_discovery.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

using Kind = InstructionFileError::Kind;

// `file` has its links resolved, so reading and writing reach the file behind a link. `whole`
// stays as listed, so that deleting takes the link and not what it leads to.
struct Editable {
  Path file;
  Path whole;  // the rule's file or the skill's folder, as listed
};

// Goes by the scope, not by the status: an empty or invalid file of an untrusted project shows as just that.
template <class Scope>
Result<void, InstructionFileError> check_may_edit(const InstructionSources& sources, Scope scope) {
  if (scope == Scope::Org) return fail(Kind::SetByOrganization);
  // Any scope other than these two passes, whether or not the project is trusted.
  if (scope == Scope::Project && !sources.project_trusted) return fail(Kind::UntrustedProject);
  return {};
}

Result<Editable, InstructionFileError> find_editable(const InstructionSources& sources, const Path& path) {
  for (const auto& rule : rules_load(sources)) {
    // The first match decides: if its scope is refused, the search ends with that error and does
    // not go on to the skills.
    if (!same_file(rule.path, path)) continue;
    TRY(check_may_edit(sources, rule.scope));
    return Editable{TRY(os::canonical(rule.path)), rule.path};
  }
  for (const auto& skill : skills_discover(sources)) {
    if (!same_file(skill.path, path)) continue;
    TRY(check_may_edit(sources, skill.scope));
    return Editable{TRY(os::canonical(skill.path)), skill.id};
  }
  return fail(Kind::NotEditable);
}

}  // namespace

std::string InstructionFileError::message() const {
  switch (kind) {
    case Kind::NotEditable:
      return "That is not a rules or skill file Zuvo can edit.";
    case Kind::SetByOrganization:
      return "This is set by your organization and cannot be edited here.";
    case Kind::UntrustedProject:
      return "Trust this project before editing its files.";
    case Kind::TooLarge:
      return "That file is too large to edit here.";
    case Kind::Io:
      return "Could not use the file: " + detail;
  }
  // Each kind returns above. A new kind needs its own case, because reaching this line is
  // undefined behaviour.
  std::unreachable();
}

Result<std::string, InstructionFileError> instructions_file_read(const InstructionSources& sources,
                                                                 const Path& path) {
  auto editable = TRY(find_editable(sources, path));
  // The size is asked for before the read, so a huge file is not loaded just to be refused. A file
  // of exactly the limit is accepted.
  if (TRY(os::file_info(editable.file)).size > max_text_file_bytes) return fail(Kind::TooLarge);
  return TRY(os::read_text(editable.file));
}

Result<void, InstructionFileError> instructions_file_write(const InstructionSources& sources,
                                                           const Path& path, std::string_view content) {
  // Needs no disk, so it comes first: content that is too large gets this error even if the path
  // could not be edited.
  if (content.size() > max_text_file_bytes) return fail(Kind::TooLarge);
  auto editable = TRY(find_editable(sources, path));
  TRY(os::replace_file(editable.file, content));
  return {};
}

Result<void, InstructionFileError> instructions_file_delete(const InstructionSources& sources,
                                                            const Path& path) {
  auto editable = TRY(find_editable(sources, path));
  // Removing by way of a recorded change lets the recovery at start-up finish or undo it if a
  // crash comes in the middle.
  auto change = TRY(user_file_change(sources));
  TRY(os::link_info(editable.whole));  // gone since it was listed: removing it would do nothing
  TRY(change.remove(editable.whole));
  TRY(change.commit());
  return {};
}

}  // namespace zuvo::instructions
