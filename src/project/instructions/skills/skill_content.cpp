/*
 * Looks up a skill by name and returns the body of its SKILL.md, or one requested file, as text
 * cut to a length limit. The work is a chain in which a failure ends the call: find the name,
 * resolve the folder, resolve the file within it, read it, take the excerpt. The error kinds tell
 * a bad request from a file or folder that cannot be reached and from a name that is not in the
 * list.
 */
#include "project/instructions/skills/skill_content.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "os/file.h"
#include "os/folder.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

// This limit is in bytes, 524288 of them, and applies to reading the raw file. The one below is in
// characters and applies later, to the text that is returned.
constexpr size_t max_read_bytes = 512 << 10;
constexpr size_t max_content_chars = 60'000;
// Counted from 0 at the skill's folder: `a/b/c.md` can be listed, `a/b/c/d.md` cannot.
constexpr size_t max_levels_below = 2;

std::unexpected<SkillLoadError> invalid_request(std::string message) {
  return fail(SkillLoadError{SkillLoadError::Kind::InvalidRequest, std::move(message)});
}

std::unexpected<SkillLoadError> unavailable(std::string message) {
  return fail(SkillLoadError{SkillLoadError::Kind::Unavailable, std::move(message)});
}

// The message lists the names of all the given skills, so the caller can pick a valid one without
// another lookup.
std::unexpected<SkillLoadError> unknown_skill(std::span<const protocol::SkillMeta> skills,
                                              std::string_view name) {
  std::vector<std::string_view> names;
  for (const auto& skill : skills) names.push_back(skill.name);
  return fail(
      SkillLoadError{SkillLoadError::Kind::UnknownSkill,
                     fmt::format("No skill named `{}`. Available: {}.", name, text::join(names, ", "))});
}

// `folder` must already be canonical, because the target is compared with it after its own links
// are resolved.
Result<Path, SkillLoadError> resolve_inside(const Path& folder, std::string_view file,
                                            std::string_view skill) {
  // These checks look at the text alone and turn down a blank, rooted, drive-prefixed or `..` path
  // before the disk is touched.
  if (text::is_blank(file) || text::starts_with_any(file, {"/", "\\"}) || has_drive_prefix(file) ||
      os::has_parent_component(file)) {
    return invalid_request("`file` must be a path inside the skill's folder, such as `reference/notes.md`.");
  }
  auto target = os::canonical(folder / file);
  if (!target) return invalid_request(fmt::format("`{}` was not found in skill `{}`.", file, skill));
  // A link can pass the checks on the text and still lead elsewhere: a `notes.md` that links to
  // `/etc/hosts` resolves to the latter and is refused here.
  if (!os::is_within(*target, folder)) return invalid_request("That path is outside the skill's folder.");
  return *target;
}

Result<std::string, SkillLoadError> read_as_text(const Path& path) {
  if (!os::is_file(path)) return invalid_request("That path is not a file.");
  auto file = os::File::open(path);
  if (!file) return unavailable("The file could not be opened.");
  auto bytes = file->read_all(max_read_bytes);
  if (!bytes) return unavailable("The file could not be read.");
  // A zero byte marks the file as binary. Other bytes that are not valid UTF-8 do not fail the
  // load, since the conversion below is lossy.
  if (bytes->contains('\0')) return invalid_request("That file is not text.");
  return utf8::lossy(*bytes);
}

// The limit is looked at only on entering a folder, so one that is entered is listed whole and the cut
// afterwards keeps the first paths in byte order, whatever order the walk met them in.
void walk_files(const Path& folder, const std::string& prefix, size_t levels_below,
                std::vector<std::string>& files) {
  if (levels_below > max_levels_below || files.size() >= max_skill_files) return;
  auto entries = os::list_folder(folder / prefix);
  if (!entries) return;
  for (const auto& [name, kind] : *entries) {
    if (kind == os::FileKind::Link) continue;
    if (kind == os::FileKind::Folder) {
      walk_files(folder, prefix + name + '/', levels_below + 1, files);
    } else if (!prefix.empty() || name != skill_file_name) {
      // Only the SKILL.md at the top is left out; `examples/SKILL.md` has a prefix and is listed.
      files.push_back(utf8::lossy(prefix + name));
    }
  }
}

std::vector<std::string> other_files(const Path& folder) {
  std::vector<std::string> files;
  walk_files(folder, "", 0, files);
  std::ranges::sort(files);
  // A folder entered with 99 paths collected may add 50 more; the 149 are cut back to 100 here.
  if (files.size() > max_skill_files) files.resize(max_skill_files);
  return files;
}

}  // namespace

Result<SkillContent, SkillLoadError> skill_load_content(std::span<const protocol::SkillMeta> skills,
                                                        std::string_view name,
                                                        const std::optional<std::string>& file) {
  auto skill = std::ranges::find(skills, name, &protocol::SkillMeta::name);
  if (skill == skills.end()) return unknown_skill(skills, name);
  auto folder = os::canonical(skill->dir);
  if (!folder) return unavailable(fmt::format("The folder for skill `{}` is gone.", name));

  // Without a file, SKILL.md itself goes through the same checks, so one that links out of the
  // folder is refused too.
  auto path = TRY(resolve_inside(*folder, file.value_or(skill_file_name), name));
  auto whole = TRY(read_as_text(path));
  // Front matter is removed only when no file was named. Asking for `SKILL.md` by name gives it
  // with its front matter.
  auto [content, truncated] = excerpt(file ? whole : frontmatter_parse(whole).body, max_content_chars);
  return SkillContent{.name = skill->name,
                      .content = std::string(text::trim(content)),
                      .files = file ? std::vector<std::string>() : other_files(*folder),
                      .file = file,
                      .truncated = truncated,
                      .scope = skill->scope};
}

}  // namespace zuvo::instructions
