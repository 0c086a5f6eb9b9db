/*
 * Turns the text of a hooks.json into a HookFile that holds the usable hooks beside an account of
 * what is wrong. hooks_file_read checks presence, location and size, hooks_file_parse checks the
 * outer shape, and read_event and read_hook then walk the groups and their items. A defect of the
 * whole file ends in failed_file with no hooks, one of a group goes to the file's problems, and
 * one of an item stays with that hook. The fingerprint comes last, because it depends on which
 * hooks were refused.
 */
#include "project/instructions/hooks/hook_file.h"

#include <algorithm>

#include "base/crypto.h"
#include "base/text.h"
#include "project/instructions/hooks/hook_matcher.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

using protocol::HookEvent;

constexpr size_t max_file_kib = 64;
constexpr size_t max_hooks_per_event = 16;
constexpr size_t max_command_chars = 2'000;
constexpr uint64_t max_timeout_sec = 120;

// Stored approvals depend on it: another label would ask every user to approve every file again.
constexpr std::string_view fingerprint_label = "zuvo-hooks-v1\n";

// Each field is written as its length in bytes, a colon and the text, so `npm test` becomes `8:npm
// test`. The lengths keep text from moving between matcher and command without changing the hash.
// Refused hooks are left out, so editing one that stays refused keeps an approval valid.
std::string fingerprint_of(const std::vector<HookEntry>& hooks) {
  std::string hashed(fingerprint_label);
  auto add = [&](std::string_view field) { hashed += fmt::format("{}:{}\n", field.size(), field); };
  for (const auto& hook : hooks) {
    if (hook.problem) continue;
    add(json::name_of(hook.event));
    add(hook.matcher);
    add(hook.command);
    add(std::to_string(hook.timeout_sec));
  }
  return sha256_hex(hashed);
}

// With no hooks to cover, the fingerprint is the hash of the label alone, the same for every
// failed file.
HookFile failed_file(protocol::HookSource source, const Path& path, std::string problem) {
  return {
      .path = path, .source = source, .problems = {std::move(problem)}, .fingerprint = fingerprint_of({})};
}

std::optional<uint32_t> stated_timeout(json::View item) {
  // `timeoutSec` wins whenever it is present, even if its value is unusable: `"60"` as a string
  // beside a `timeout` of 45 leaves the default of 30.
  auto stated = item["timeoutSec"].exists() ? item["timeoutSec"] : item["timeout"];
  if (auto seconds = stated.u64()) return std::clamp<uint64_t>(*seconds, 1, max_timeout_sec);
  // A whole number beyond 64 bits is parsed as a float.
  if (stated.f64() >= 0x1p64) return max_timeout_sec;
  // Negative, fractional and non-numeric values end here, and the caller keeps its default.
  return std::nullopt;
}

// `ordinal` counts the items under this event from 1, valid or not.
Result<> check_hook(const HookEntry& hook, std::string_view type, std::string_view matcher, size_t ordinal) {
  // The first check that fails gives the hook its only problem, so the order decides which message
  // the user sees.
  if (type != "command") return fail("hook type `{}` is not supported; only `command` is", type);
  if (hook.command.empty()) return fail("the hook has no command");
  if (text::count_chars(hook.command) > max_command_chars) {
    return fail("the command is longer than {} characters", max_command_chars);
  }
  if (hook.command.contains('\0')) return fail("the command holds a NUL character");
  // Only the tool events need a matcher that compiles; for the others a bad one is no problem. The
  // compiled result is dropped, since just the error matters here.
  if (hook.event == HookEvent::PreToolUse || hook.event == HookEvent::PostToolUse) {
    TRY(hook_matcher_compile(matcher));
  }
  // Comes last so that a hook with a defect of its own reports that instead. Refused hooks use up
  // places too: with four bad ones among the first 16, only 12 load.
  if (ordinal > max_hooks_per_event) {
    return fail("more than {} hooks for {}; this one is not loaded", max_hooks_per_event,
                json::name_of(hook.event));
  }
  return {};
}

HookEntry read_hook(HookEvent event, std::string_view matcher, json::View item, size_t ordinal) {
  auto command = text::trim(item["command"].text().value_or(""));
  // The command is clipped one character above its limit, so check_hook still finds it too long
  // while little is stored. The matcher is clipped to exactly its limit, which is why the full one
  // is passed to the check.
  HookEntry hook{.event = event,
                 .matcher = std::string(text::first_chars(matcher, max_hook_matcher_chars)),
                 .command = std::string(text::first_chars(command, max_command_chars + 1))};
  hook.timeout_sec = stated_timeout(item).value_or(hook.timeout_sec);
  auto checked = check_hook(hook, item["type"].text().value_or("command"), matcher, ordinal);
  if (!checked) hook.problem = checked.error().message;
  return hook;
}

void read_event(std::string_view key, json::View groups, HookFile& file) {
  auto event = json::enum_named<HookEvent>(key);
  if (!event) {
    return file.problems.push_back(fmt::format(
        "`{}` is not a hook event (use PreToolUse, PostToolUse, RunStart or RunEnd); it is ignored", key));
  }
  if (!groups.array()) return file.problems.push_back(fmt::format("`{}` must be a list", key));

  // Runs on across the groups of an event, so splitting hooks over several groups does not raise
  // the limit.
  size_t ordinal = 0;
  for (json::View group : groups.items()) {
    if (!group.object()) {
      file.problems.push_back(fmt::format("an entry under `{}` is not an object", key));
    } else if (!group["hooks"].array()) {
      file.problems.push_back(fmt::format("an entry under `{}` has no `hooks` list", key));
    }
    auto matcher = text::trim(group["matcher"].text().value_or(""));
    for (json::View item : group["hooks"].items()) {
      file.hooks.push_back(read_hook(*event, matcher, item, ++ordinal));
    }
  }
}

}  // namespace

size_t HookFile::loaded_count() const {
  return std::ranges::count_if(hooks, [](const HookEntry& hook) { return !hook.problem; });
}

HookFile hooks_file_parse(protocol::HookSource source, const Path& path, std::string_view content) {
  auto document = json::parse(content);
  if (!document) return failed_file(source, path, "the file is not valid JSON: " + document.error().message);
  if (!document->is_object()) return failed_file(source, path, "the file must hold a JSON object");
  auto events = json::View(*document)["hooks"];
  // A missing `hooks` key is no error.
  if (events.exists() && !events.object()) {
    return failed_file(source, path, "`hooks` must be an object keyed by event");
  }

  HookFile file{.path = path, .source = source};
  for (const auto& [key, groups] : events.members()) read_event(key, groups, file);
  file.fingerprint = fingerprint_of(file.hooks);
  return file;
}

std::optional<HookFile> hooks_file_read(protocol::HookSource source, const Path& path,
                                        const std::optional<Path>& root) {
  // A name taken by something that cannot be read as a file, such as a folder, goes on and becomes
  // a reported problem.
  if (!os::name_is_taken(path)) return std::nullopt;
  auto file = read_text_file_within(path, root);
  if (!file) return failed_file(source, path, "the file could not be read, or it is not inside the project");
  // Compares the full size, since the text may have been cut. Exactly 65,536 bytes still load.
  if (file->size > max_file_kib << 10) {
    return failed_file(source, path,
                       fmt::format("the file is larger than {} KiB, so none of it is loaded", max_file_kib));
  }
  return hooks_file_parse(source, path, file->text);
}

}  // namespace zuvo::instructions
