/*
 * Turns Codex items into our own tool calls and their results. The item's `type` picks the form:
 * tool_item_of gives the name and arguments when the item starts, and tool_item_result gives the
 * outcome, taking that earlier call along because a patch's result is its own arguments. Both
 * functions must accept the same types and leave out the same server, or a call would be shown
 * without a result. The helpers above them build the diffs and paths of a patch and recognise a
 * shell.
 */
#include "agent/engines/codex/tool_items.h"

#include "agent/engines/bridge/tool_bridge.h"
#include "agent/pipeline/tool_result.h"
#include "base/text.h"
#include "project/sandbox/shell_syntax.h"

namespace zuvo::codex {
namespace {

constexpr std::string_view shells[] = {"sh", "bash", "zsh", "dash", "ksh", "fish"};
constexpr std::string_view shell_folders[] = {"/bin", "/usr/bin", "/usr/local/bin"};

// A program of such a name in any other folder could be the project's own.
bool names_a_shell(std::string_view word) {
  // The cut is at the last slash: `/usr/bin/bash` gives `/usr/bin` and `bash` and passes, while
  // `./bash` gives the folder `.` and does not.
  auto path = text::rsplit_once(word, "/");
  if (!path) return text::is_one_of(word, shells);
  return text::is_one_of(path->first, shell_folders) && text::is_one_of(path->second, shells);
}

// The slash added to the root keeps sibling folders apart. With the root `/work/app`,
// `/work/app/src/a.cpp` becomes `src/a.cpp`, but `/work/app2/a.cpp` stays whole, as does any path
// outside the root.
std::string strip_root_prefix(std::string_view root, std::string_view path) {
  return std::string(text::strip_prefix(path, fmt::format("{}/", root)).value_or(path));
}

std::string prefixed_lines(char prefix, std::string_view content) {
  std::vector<std::string> lines;
  for (auto line : text::lines(content)) lines.push_back(fmt::format("{}{}", prefix, line));
  return text::join(lines, "\n");
}

// For a file that is added or deleted, Codex gives the content in place of a diff.
std::string unified_diff(json::View change, std::string_view path) {
  auto diff = change["diff"].text_or();
  auto kind = change["kind"]["type"].text();
  if (kind == "add") return fmt::format("--- /dev/null\n+++ b/{}\n{}", path, prefixed_lines('+', diff));
  if (kind == "delete") return fmt::format("--- a/{}\n+++ /dev/null\n{}", path, prefixed_lines('-', diff));
  // A diff that begins with `@@` has hunks but no file header, so one is added. Any other text
  // passes unchanged.
  return diff.starts_with("@@") ? fmt::format("--- a/{0}\n+++ b/{0}\n{1}", path, diff) : diff;
}

json::Value file_changes(json::View item, std::string_view root) {
  std::vector<std::string> paths;
  std::vector<std::string> diffs;
  for (json::View change : item["changes"].items()) {
    auto path = strip_root_prefix(root, change["path"].text_or());
    diffs.push_back(unified_diff(change, path));
    // A change without a path still shows its diff, but adds no empty entry to the list.
    if (change["path"].text()) paths.push_back(path);
    // The place that a file is moved to is written as well.
    if (auto target = change["kind"]["move_path"].text()) paths.push_back(strip_root_prefix(root, *target));
  }
  // `path` is the first entry of `paths`. For a file moved from `a` to `b`, `paths` holds both and
  // `path` is `a`.
  return json::object(
      {{"path", paths.empty() ? "" : paths.front()}, {"paths", paths}, {"diff", text::join(diffs, "\n")}});
}

json::Value or_empty_object(json::View value) {
  return value.exists() ? value.copy() : json::Value(json::object());
}

}  // namespace

std::optional<ToolItem> tool_item_of(json::View item, std::string_view root) {
  auto type = item["type"].text();
  if (type == "commandExecution") {
    return ToolItem{"run_command", json::object({{"command", codex_command_text(item["command"].text_or())},
                                                 {"cwd", item["cwd"].string()}})};
  }
  if (type == "fileChange") return ToolItem{"apply_patch", file_changes(item, root)};
  // An item that names no server also compares unequal, so it is shown as a tool call.
  if (type == "mcpToolCall" && item["server"].text() != bridge::tool_server_name)
    return ToolItem{item["tool"].text_or(), or_empty_object(item["arguments"])};
  return std::nullopt;
}

std::optional<json::Value> tool_item_result(json::View item, const ToolItem& call) {
  auto type = item["type"].text();
  auto status = item["status"].text_or("completed");
  if (type == "commandExecution") {
    // The reported exit code wins. Without one the status decides: 0 for completed, which a
    // missing status counts as, and -1 for anything else.
    return json::object({{"exit_code", item["exitCode"].i64().value_or(status == "completed" ? 0 : -1)},
                         {"stdout", item["aggregatedOutput"].text_or()},
                         {"stderr", ""}});
  }
  if (type == "fileChange")
    return status == "failed" ? pipeline::error_result("the patch could not be applied") : call.arguments;
  if (type != "mcpToolCall" || item["server"].text() == bridge::tool_server_name) return std::nullopt;
  if (status == "failed")
    return pipeline::error_result(item["error"]["message"].text_or("the tool call failed"));
  return or_empty_object(item["result"]);
}

// Example: `/bin/bash -lc 'git status'` splits into `/bin/bash` and `'git status'`. The quoted
// part is a single shell word, so the result is `git status` without quotes. If it does not split
// into exactly one word, the trimmed text is given as written. With `env A=1 bash -lc ls` the
// first half is not just a shell, so the whole line is kept.
std::string codex_command_text(std::string_view command_line) {
  auto halves = text::split_once(command_line, " -lc ");
  if (!halves || !names_a_shell(halves->first)) return std::string(command_line);
  auto script = text::trim(halves->second);
  auto words = sandbox::command_split_words(script);
  return words && words->size() == 1 ? words->front() : std::string(script);
}

}  // namespace zuvo::codex
