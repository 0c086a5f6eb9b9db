/*
 * Saves an organization's rules and skills below one folder and reads back the record of them. A
 * payload is checked in full before a file is written, then laid out in a staged folder that takes
 * the place of the old one on commit; clearing is the same kind of change with a removal. The
 * readers go by bundle.json alone and do not look at what else the folder holds. Storing and
 * clearing take store_mutex, reading does not.
 */
#include "project/instructions/organization/org_store.h"

#include <algorithm>
#include <mutex>

#include "base/text.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

using protocol::OrgPayload;

constexpr size_t max_rule_id_bytes = 128;
constexpr size_t max_rule_bytes = 40 << 10;
// Counts rule texts and skill files together, but not ids, names or paths.
constexpr size_t max_total_bytes = 4 << 20;

constexpr char bundle_name[] = "bundle.json";
constexpr char not_saved[] = "The organization's rules were not saved: ";
constexpr char too_large[] = "too large.";

// Two changes at once would replace each other's folder.
std::mutex store_mutex;

// The id becomes a file name in org_rule_path(). Dots are allowed, as in "a.b", so "." and ".."
// need a test of their own; a slash fails the character test.
bool is_valid_rule_id(std::string_view id) {
  if (id.empty() || id.size() > max_rule_id_bytes || id == "." || id == "..") return false;
  return std::ranges::all_of(id, [](char character) {
    return text::is_ascii_alphanumeric(character) || std::string_view("-._").contains(character);
  });
}

// Gives the size of the skill's files.
Result<size_t> check_skill(const protocol::OrgSkillPayload& skill) {
  if (!is_valid_slug(skill.name)) return fail("skill name `{}`", skill.name);
  if (skill.files.size() > max_skill_files || !skill.files.contains(skill_file_name)) {
    return fail("skill `{}` files", skill.name);
  }
  size_t bytes = 0;
  std::vector<Path> targets;
  for (const auto& [path, content] : skill.files) {
    auto target = org_safe_relative_path(path);
    // Two texts such as "docs/a.md" and "docs//a.md" name one file, and "docs" cannot be both a file and the
    // folder of "docs/a.md".
    auto collides = [&](const Path& other) {
      // Asked in both directions because either the file "docs" or the path "docs/a.md" may come
      // first. Equal paths count as within each other.
      return os::is_within(*target, other) || os::is_within(other, *target);
    };
    // `target` has to be tested first, since `collides` dereferences it.
    if (!target || std::ranges::any_of(targets, collides)) {
      return fail("path `{}` in skill `{}`", path, skill.name);
    }
    targets.push_back(*std::move(target));
    if (content.size() > max_skill_file_bytes || content.contains('\0')) return fail(too_large);
    bytes += content.size();
  }
  return bytes;
}

// Parts that each keep their own limit can still be too much together, so the sum is tested at the
// end.
Result<> check_payload(const OrgPayload& payload) {
  size_t bytes = 0;
  for (const auto& rule : payload.rules) {
    if (!is_valid_rule_id(rule.id)) return fail("rule id `{}`", rule.id);
    if (rule.text.size() > max_rule_bytes) return fail(too_large);
    bytes += rule.text.size();
  }
  for (const auto& skill : payload.skills) bytes += TRY(check_skill(skill));
  if (bytes > max_total_bytes) return fail(too_large);
  return {};
}

// Needs a payload that passed check_payload() and has an organization: both the organization and
// each relative path are dereferenced here without a test.
Result<> write_payload(const Path& folder, const OrgPayload& payload) {
  TRY(os::create_folders(folder / "rules"));
  TRY(os::create_folders(folder / "skills"));
  StoredOrg stored{*payload.organization, payload.etag, {}, payload.skills.size()};
  for (const auto& rule : payload.rules) {
    TRY(os::write_file(org_rule_path(folder, rule.id), rule.text));
    stored.rules.push_back({rule.id, rule.name});
  }
  for (const auto& skill : payload.skills) {
    for (const auto& [path, content] : skill.files) {
      TRY(write_with_parents(folder / "skills" / skill.name / *org_safe_relative_path(path), content));
    }
  }
  return os::write_file(folder / bundle_name, json::write_pretty(stored));
}

// The journal goes by the parent folder, because org_dir itself is what the change replaces or
// removes.
Result<os::FileChange> org_change(const Path& org_dir, os::ChangeSteps& steps) {
  return os::FileChange::begin(change_journal_in(org_dir.parent_path()), steps);
}

Result<> replace_store(const Path& org_dir, const OrgPayload& payload, os::ChangeSteps& steps) {
  TRY(check_payload(payload));
  auto change = TRY(org_change(org_dir, steps));
  TRY(write_payload(TRY(change.add_folder(org_dir, os::Placement::Replace)), payload));
  return change.commit();
}

Result<> remove_store(const Path& org_dir, os::ChangeSteps& steps) {
  auto change = TRY(org_change(org_dir, steps));
  TRY(change.remove(org_dir));
  return change.commit();
}

}  // namespace

void StoredRule::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
}

void StoredOrg::describe(Fields& fields) {
  fields.required("organization", &Self::organization);
  fields.required("etag", &Self::etag);
  fields.required("rules", &Self::rules);
  fields.required("skillCount", &Self::skill_count);
}

Result<> org_instructions_store(const Path& org_dir, const OrgPayload& payload, os::ChangeSteps& steps) {
  // Must come before the lock: clearing locks store_mutex itself, and a std::mutex cannot be
  // locked twice by one thread.
  if (!payload.organization) return org_instructions_clear(org_dir, steps);
  std::lock_guard lock(store_mutex);
  return with_prefix(not_saved, replace_store(org_dir, payload, steps));
}

Result<> org_instructions_clear(const Path& org_dir, os::ChangeSteps& steps) {
  std::lock_guard lock(store_mutex);
  return with_prefix(not_saved, remove_store(org_dir, steps));
}

std::optional<StoredOrg> org_bundle_read(const Path& org_dir) {
  // A file that cannot be read and one that does not parse end alike, as nothing.
  auto stored = json::read<StoredOrg>(os::read_text(org_dir / bundle_name).value_or(""));
  if (!stored) return std::nullopt;
  return *std::move(stored);
}

protocol::OrgInstructionsInfo org_instructions_info(const Path& org_dir) {
  auto stored = org_bundle_read(org_dir);
  if (!stored) return {};
  return {stored->organization, stored->etag, stored->rules.size(), stored->skill_count};
}

// The writer and rules_load() both get the file name here, so they agree on it. The ending is
// added whatever the id holds: "a.b" gives a.b.md.
Path org_rule_path(const Path& org_dir, std::string_view rule_id) {
  return org_dir / "rules" / fmt::format("{}.md", rule_id);
}

}  // namespace zuvo::instructions
