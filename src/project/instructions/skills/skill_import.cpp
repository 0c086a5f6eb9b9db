/*
 * Brings a skill into the skills folder of a scope, either from a Markdown file on disk or from
 * text. Both ways parse and check the text first, then look for a free folder named after the
 * skill, and only then write, so a refused skill leaves nothing behind. The import from a file can
 * also take along the files that lie beside a SKILL.md. Refusals are sentences meant for the user,
 * while failures in placing or writing the skill start as a SkillFileError and are converted on
 * return.
 */
#include "project/instructions/skills/skill_import.h"

#include <cerrno>
#include <ranges>

#include "base/text.h"
#include "base/utf8.h"
#include "os/file_info.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

template <class T>
using ImportResult = Result<T, SkillImportError>;

constexpr size_t max_text_bytes = 512 << 10;
// The sum for all files beside SKILL.md, 5242880 bytes; SKILL.md has its own limit above.
constexpr uint64_t max_other_files_bytes = 5 << 20;

constexpr char too_large[] = "Can't import this: the file is larger than 512 KB, too big for a skill.";

// A skill that passed the checks but is not yet written. The last two fields stay empty unless
// files are taken along, and then only SKILL.md is written.
struct IncomingSkill {
  std::string name;
  std::string text;
  Path source_folder;
  std::vector<std::string> other_files;  // relative to source_folder
};

std::unexpected<SkillImportError> refuse(std::string message) {
  return fail(SkillImportError(std::move(message)));
}

std::unexpected<SkillImportError> unreadable(std::string_view reason) {
  return refuse(fmt::format("Can't import this: the file could not be read ({}).", reason));
}

// The kind and size are checked before the read, so an oversized file is turned down without being
// loaded.
ImportResult<std::string> read_markdown(const Path& source) {
  auto name = source.filename().string();
  if (!has_extension(name, "md") && !has_extension(name, "markdown")) {
    return refuse("Can't import this: a skill is a Markdown (.md) file, usually named SKILL.md.");
  }
  auto info = os::file_info(source);
  if (!info) return unreadable(info.error().message);
  if (info->kind != os::FileKind::File) return unreadable("it is not a file");
  if (info->size > max_text_bytes) return refuse(too_large);
  auto bytes = os::read_bytes(source);
  if (!bytes) return unreadable(bytes.error().message);
  // Strict here, unlike the lossy conversion used when a skill is loaded: the text is to be
  // stored, and must not be altered on the way.
  if (!utf8::is_valid(*bytes))
    return refuse("Can't import this: the file is not text, so it is not a skill.");
  return *std::move(bytes);
}

ImportResult<IncomingSkill> skill_text_parse(std::string_view content) {
  // The UTF-8 byte order mark is dropped so that the text can start with its `---` block. The
  // stored text lacks it too.
  content = text::strip_prefix(content, "\xEF\xBB\xBF").value_or(content);
  // Checked again because pasted text does not pass through read_markdown.
  if (content.size() > max_text_bytes) return refuse(too_large);
  auto parsed = frontmatter_parse(content);
  if (!parsed.has_block) {
    return refuse(
        "Not recognized as a skill: the file must start with a `---` block holding at least a `name`.");
  }
  auto name = text::trim(parsed.text("name").value_or(""));
  if (name.empty()) return refuse("Not recognized as a skill: the `---` block has no `name`.");
  if (!is_valid_slug(name)) {
    return refuse(fmt::format(
        "Not supported: the skill name \"{}\" must use lowercase letters, digits, `-` and `_`, start with a "
        "letter or digit, and be at most 64 characters.",
        name));
  }
  if (text::is_blank(parsed.body)) {
    return refuse("Not recognized as a skill: there are no instructions after the `---` block.");
  }
  // The whole text is kept, front matter included. It is copied, since `content` only views the
  // caller's string.
  return IncomingSkill{std::string(name), std::string(content)};
}

// Paths are relative to `folder`. Names that start with a dot are left out, and so is what lies in
// such folders.
ImportResult<std::vector<std::string>> files_beside_skill(const Path& folder) {
  std::vector<std::string> files;
  uint64_t bytes = 0;
  auto listed = visit_skill_files(folder, HiddenFiles::LeaveOut, [&](const std::string& relative) {
    // Only the top SKILL.md is skipped, as its text is written separately; `examples/SKILL.md`
    // counts as an ordinary file.
    if (relative == skill_file_name) return true;
    files.push_back(relative);
    bytes += os::link_info(folder / relative).value_or(os::FileInfo()).size;
    // The walk goes on until one file over the limit: 100 files pass, and the 101st stops it and
    // is refused below.
    return files.size() <= max_skill_files;
  });
  // The walk passes over a folder it cannot list and reports that at the end. Without this check
  // the skill would be imported with files missing.
  if (!listed) return unreadable(listed.error().message);
  if (files.size() > max_skill_files || bytes > max_other_files_bytes) {
    return refuse(
        "Can't import this: the folder beside SKILL.md holds too many or too large files. Move the skill "
        "into a folder of its own.");
  }
  return files;
}

SkillFileError already_exists(const Path& folder) {
  return {SkillFileError::Kind::AlreadyExists, path_text(folder / skill_file_name)};
}

// An early answer for the usual case of a name in use. The folder may still appear before the
// commit, which write_skill handles.
Result<Path, SkillFileError> free_folder_for(const InstructionSources& sources, protocol::SkillScope scope,
                                             std::string_view name) {
  auto folder = TRY(skills_dir_for_scope(sources, scope)) / name;
  if (os::exists(folder)) return fail(already_exists(folder));
  return folder;
}

// SKILL.md is written from the checked text and not copied from the source, so it is exactly what
// was parsed.
Result<> fill_folder(const Path& folder, const IncomingSkill& skill) {
  TRY(os::write_file(folder / skill_file_name, skill.text));
  for (const auto& relative : skill.other_files) {
    // For `reference/a.md` this makes `reference` before the copy.
    TRY(os::create_folders((folder / relative).parent_path()));
    TRY(os::copy_file(skill.source_folder / relative, folder / relative));
  }
  return {};
}

Result<ImportedSkill, SkillFileError> write_skill(const InstructionSources& sources, const Path& folder,
                                                  const IncomingSkill& skill) {
  auto change = TRY(user_file_change(sources));
  // The files go to the path that add_folder returns, which need not be `folder`. A failure here
  // returns before the commit.
  TRY(fill_folder(TRY(change.add_folder(folder, os::Placement::New)), skill));
  // EEXIST means that the folder was taken after free_folder_for looked, so it is reported just
  // like a name found in use there.
  auto committed = change.commit();
  if (!committed)
    return fail(committed.error().os_code == EEXIST ? already_exists(folder) : committed.error());
  return ImportedSkill{skill.name, folder / skill_file_name, skill.other_files.size()};
}

// The path with every link of its existing part resolved, so that two names of one folder compare equal.
Path resolved_as_far_as_it_exists(const Path& path) {
  // Holds the names that do not exist yet, the last one first, hence the reversal. If
  // `/home/u/link` leads to `/data` and has no `skills`, then `/home/u/link/skills/pdf` collects
  // `pdf`, `skills` and gives `/data/skills/pdf`.
  std::vector<Path> missing;
  for (auto existing = path; !existing.empty(); existing = existing.parent_path()) {
    if (auto canonical = os::canonical(existing)) {
      for (const auto& name : missing | std::views::reverse) *canonical /= name;
      return *canonical;
    }
    // The root is its own parent, so the loop would not end without this. The path is then
    // returned as it came.
    if (existing == existing.parent_path()) break;
    missing.push_back(existing.filename());
  }
  return path;
}

}  // namespace

ImportResult<ImportedSkill> skill_import_file(const InstructionSources& sources, protocol::SkillScope scope,
                                              const Path& source) {
  auto content = TRY(read_markdown(source));
  auto skill = TRY(skill_text_parse(content));
  // The target must be known before the files are gathered, because the test below compares it
  // with the source's folder.
  auto folder = TRY(free_folder_for(sources, scope, skill.name));
  // A SKILL.md that lies above the skills folder, say in the project root, does not own what is beside it.
  if (source.filename() == skill_file_name &&
      !os::is_within(resolved_as_far_as_it_exists(folder),
                     resolved_as_far_as_it_exists(source.parent_path()))) {
    // Reached for a `/tmp/pdf/SKILL.md` whose target lies outside `/tmp/pdf`. A file with another
    // name, such as `notes.md`, is imported alone.
    skill.source_folder = source.parent_path();
    skill.other_files = TRY(files_beside_skill(skill.source_folder));
  }
  // Unwrapping with TRY and returning the value lets the SkillFileError of write_skill become the
  // SkillImportError of this function.
  return TRY(write_skill(sources, folder, skill));
}

// Text has no folder of its own, so only SKILL.md is written.
ImportResult<ImportedSkill> skill_save_from_text(const InstructionSources& sources,
                                                 protocol::SkillScope scope, std::string_view content) {
  auto skill = TRY(skill_text_parse(content));
  auto folder = TRY(free_folder_for(sources, scope, skill.name));
  return TRY(write_skill(sources, folder, skill));
}

}  // namespace zuvo::instructions
