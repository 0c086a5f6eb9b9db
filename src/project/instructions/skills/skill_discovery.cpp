/*
 * Walks the skill folders of several sources in order of precedence and gives each readable skill
 * a status. skill_roots fixes the order, read_skill turns one folder into an entry, and
 * scan_skills feeds the entries to a callback that can end the scan. Both public functions run on
 * this scan: one keeps every entry and adds a file count, the other keeps only loaded skills. A
 * single NameClaims object lives through a whole scan, so names are judged across all roots
 * together.
 */
#include "project/instructions/skills/skill_discovery.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "project/instructions/front_matter.h"
#include "project/instructions/name_claims.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_file.h"
#include "project/instructions/text_limits.h"

namespace zuvo::instructions {
namespace {

using protocol::SkillListEntry;
using protocol::SkillScope;

constexpr size_t max_loaded_skills = 64;

struct SkillRoot {
  Path folder;
  // Handed to read_text_file_within as the bound for reading. Organization and project roots set
  // it; the user's own and the imported folders do not.
  std::optional<Path> containment_root;
  std::string source;
  SkillScope scope;
};

// The order of the pushes is the precedence: organization, three project folders, zuvo_home, then
// imports. Moving one changes which of two skills with the same name is used.
std::vector<SkillRoot> skill_roots(const InstructionSources& sources) {
  std::vector<SkillRoot> roots;
  if (const auto& org = sources.org_dir)
    roots.push_back({*org / "skills", org, "Organization", SkillScope::Org});
  if (const auto& project = sources.project_root) {
    for (std::string folder : {".zuvo/skills", ".agents/skills", ".claude/skills"}) {
      roots.push_back({*project / folder, project, folder, SkillScope::Project});
    }
  }
  if (sources.zuvo_home) {
    roots.push_back({*sources.zuvo_home / "skills", std::nullopt, "~/.zuvo/skills", SkillScope::User});
  }
  if (sources.import_external && sources.user_home) {
    for (std::string folder : {".claude/skills", ".agents/skills"}) {
      roots.push_back({*sources.user_home / folder, std::nullopt, "~/" + folder, SkillScope::Imported});
    }
  }
  return roots;
}

// Everything of a listing entry but its count of files, which a run has no use for.
std::optional<SkillListEntry> read_skill(const InstructionSources& sources, const SkillRoot& root,
                                         std::string_view folder_name, NameClaims& claims) {
  auto folder = root.folder / folder_name;
  auto path = folder / skill_file_name;
  auto file = read_text_file_within(path, root.containment_root);
  // This returns before the claim below, so a folder without a readable SKILL.md uses up no name.
  if (!file) return std::nullopt;

  auto parsed = frontmatter_parse(file->text);
  auto body = text::trim(parsed.body);
  auto id = path_text(folder);
  // The front matter's name goes first: the folder `pdf-tools` with `name: pdf` becomes `pdf`. The
  // folder's name is the fallback, and only if it is valid UTF-8.
  std::string name(parsed.text("name").value_or(utf8::is_valid(folder_name) ? folder_name : ""));
  // Trust matters for project skills only, and an organization's skill counts as enabled even when
  // its id is disabled. The claim reads the name and the id, so it must come before both are moved
  // into the entry.
  auto status = claims.claim(name, {.valid = is_valid_slug(name) && !body.empty(),
                                    .trusted = root.scope != SkillScope::Project || sources.project_trusted,
                                    .enabled = root.scope == SkillScope::Org || !sources.is_disabled(id)});
  return SkillListEntry{.id = std::move(id),
                        .name = std::move(name),
                        .description = listed_description(parsed, DescriptionLine::FirstWithWords),
                        .scope = root.scope,
                        .status = status,
                        .path = path_text(path),
                        .approx_tokens = approx_tokens(body),
                        .allowed_tools = allowed_tools(parsed),
                        .source = root.source};
}

// Hands over the skills in order of precedence, each with its folder, until `take` returns false.
void scan_skills(const InstructionSources& sources,
                 const std::function<bool(SkillListEntry, const Path&)>& take) {
  NameClaims claims(max_loaded_skills);
  for (const auto& root : skill_roots(sources)) {
    for (const auto& entry : entries_of(root.folder)) {
      auto skill = read_skill(sources, root, entry.name, claims);
      // A false from `take` ends the whole scan, not just this root.
      if (skill && !take(*std::move(skill), root.folder / entry.name)) return;
    }
  }
}

// The walk meets SKILL.md too, so one is taken off: SKILL.md and three more files give 4 - 1 = 3.
// Zero is handled apart because subtracting from it would wrap around.
size_t count_other_files(const Path& folder) {
  size_t count = 0;
  std::ignore =
      visit_skill_files(folder, HiddenFiles::Include, [&](auto&) { return ++count < max_skill_files; });
  return count == 0 ? 0 : count - 1;
}

}  // namespace

std::vector<SkillListEntry> skills_discover(const InstructionSources& sources) {
  std::vector<SkillListEntry> entries;
  scan_skills(sources, [&](SkillListEntry entry, const Path& folder) {
    // Counting needs a walk through the skill's folder, so it is done here and not in the shared
    // scan.
    entry.file_count = count_other_files(folder);
    entries.push_back(std::move(entry));
    return true;
  });
  return entries;
}

std::vector<protocol::SkillMeta> skills_collect(const InstructionSources& sources) {
  std::vector<protocol::SkillMeta> skills;
  scan_skills(sources, [&](SkillListEntry entry, const Path&) {
    if (entry.status == protocol::SkillStatus::Loaded) {
      skills.push_back({entry.name, entry.description, entry.scope, entry.id, entry.allowed_tools});
    }
    // The scan goes by precedence and the sort comes after it, so the skills kept at the limit are
    // the first by precedence, not by name.
    return skills.size() < max_loaded_skills;
  });
  std::ranges::sort(skills, {}, &protocol::SkillMeta::name);
  return skills;
}

}  // namespace zuvo::instructions
