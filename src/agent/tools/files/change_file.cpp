/*
 * Turns the arguments of a write or an edit into the complete new text of a file, writes it
 * through the guard and answers with a diff. Both tools end in replace_content. An edit is first
 * worked out in memory by planned_edit, which the preview shares, so the preview shows the change
 * that the edit would make to the same file. A failure at any step before the write leaves the
 * file as it was.
 */
#include "agent/tools/files/change_file.h"

#include <array>

#include "agent/tools/arguments.h"
#include "base/diff.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

using sandbox::PathGuard;

// Both limits must be exceeded before a diff is cut: a single huge hunk is shown whole, and so are
// many small ones.
constexpr std::size_t hunks_always_shown = 3;
constexpr std::size_t changed_lines_always_shown = 200;

// Never taken as empty when it is missing: that would erase text.
Checked<std::string_view> required_text(json::View arguments, std::string_view key) {
  auto text = arguments[key].text();
  if (!text) return invalid(fmt::format("{} must be a string", key));
  return *text;
}

// What the file held, as far as it could be read: the diff is only an account of the change.
std::string content_or_nothing(const PathGuard& guard, const std::string& path) {
  // A file that can't be opened counts as empty, so for a new file the diff shows all lines as
  // added.
  auto file = guard.open(path);
  std::string content;
  if (!file) return content;
  std::array<char, 64 * 1024> buffer{};
  // A read error ends the loop just as the end of the file does, and what was read so far is kept.
  for (auto count = file->read(buffer); count && *count > 0; count = file->read(buffer))
    content.append(buffer.data(), *count);
  return content;
}

Checked<std::string> text_to_edit(const PathGuard& guard, const std::string& path) {
  auto opened = guard.open(path);
  // A missing file is told apart from other failures to open so that the model is sent to
  // write_file. The {:22} pads an empty string to 22 spaces, which the tests expect in the
  // message.
  if (!opened && opened.error().os_code == ENOENT)
    return failed(AgentToolError::NotFound,
                  fmt::format("{} does not exist, so there is nothing to edit.{:22}Call write_file to create "
                              "it instead — do not retry edit_file.",
                              path, ""));
  auto file = TRY(or_failed(std::move(opened), AgentToolError::NotFound));
  auto text = TRY(or_failed(file.read_all(), AgentToolError::ExecutionFailed, "Read failed: "));
  if (!utf8::is_valid(text))
    return failed(AgentToolError::ExecutionFailed, "Read failed: stream did not contain valid UTF-8");
  return text;
}

// Takes its own copy of the text to change, since the caller still needs the old one for the diff.
// Being unique is required so that the edit can't land in the wrong place.
Checked<std::string> replace_unique(std::string text, std::string_view from, std::string_view to) {
  // An empty text occurs before every character and at the end.
  auto occurrences = from.empty() ? text.size() + 1 : text::count(text, from);
  if (occurrences == 0) return failed(AgentToolError::EditAmbiguous, "oldString not found in file");
  if (occurrences > 1)
    return failed(AgentToolError::EditAmbiguous, "oldString found multiple times, not unique");
  // Exactly one occurrence is certain here, so find succeeds. For an empty file and an empty from
  // it gives 0, and to is simply inserted.
  return text.replace(text.find(from), from.size(), to);
}

struct PlannedEdit {
  std::string path;
  std::string before;
  std::string after;
};

// Reads but never writes. The arguments and the file are checked in turn, and the first fault is
// returned.
Checked<PlannedEdit> planned_edit(const ToolCall& call) {
  const auto* guard = TRY(call.workspace());
  auto path = TRY(required_path(call.arguments));
  auto replacement = TRY(required_text(call.arguments, "newString"));
  auto before = TRY(text_to_edit(*guard, path));
  auto after = TRY(replace_unique(before, call.arguments["oldString"].text_or(), replacement));
  return PlannedEdit{std::move(path), std::move(before), std::move(after)};
}

// Cancellation is checked right before the write, the last moment at which nothing has changed.
// Both callers have already been through call.workspace(), so the guard can be used directly.
ToolResult replace_content(const ToolCall& call, const std::string& path, std::string_view before,
                           std::string_view after) {
  if (call.cancel.cancelled()) return failed("cancelled before the file was written");
  TRY(or_failed(call.guard->write(path, after), AgentToolError::ExecutionFailed, "Write failed: "));
  return file_change_result(before, after, path);
}

}  // namespace

ToolResult write_file(const ToolCall& call) {
  const auto* guard = TRY(call.workspace());
  auto path = TRY(required_path(call.arguments));
  auto content = TRY(required_text(call.arguments, "content"));
  return replace_content(call, path, content_or_nothing(*guard, path), content);
}

ToolResult edit_file(const ToolCall& call) {
  auto edit = TRY(planned_edit(call));
  return replace_content(call, edit.path, edit.before, edit.after);
}

std::optional<std::string> edit_file_preview(const ToolCall& call) {
  auto edit = planned_edit(call);
  if (!edit) return std::nullopt;
  auto change = file_change_result(edit->before, edit->after, edit->path);
  auto diff = json::View(change)["diff"].text_or();
  // An edit that replaces a text with itself is valid but has no diff, so there is nothing to
  // preview.
  if (diff.empty()) return std::nullopt;
  return diff;
}

json::Value file_change_result(std::string_view before, std::string_view after, std::string_view path) {
  auto [hunks, added, removed] = diff_lines(before, after);
  auto result = json::object({{"success", true}});
  // The count is taken before the list is shortened, as the note and the stats describe the whole
  // change. With 4 hunks and 201 lines, 3 hunks stay and the note reports 1 omitted.
  if (auto count = hunks.size(); count > hunks_always_shown && added + removed > changed_lines_always_shown) {
    hunks.resize(hunks_always_shown);
    hunks.push_back(
        fmt::format("… +{} −{} lines in {} hunks; {} hunks omitted (the file was written in full)\n", added,
                    removed, count, count - hunks_always_shown));
    result["diffTruncated"] = true;
    result["diffStats"] = json::object({{"added", added}, {"removed", removed}, {"hunks", count}});
  }
  // A rewritten file's diff is twice its size, so it is written once, straight into the result.
  auto& diff = result["diff"].emplace_string();
  // Without hunks the diff stays an empty string, so the key is present either way.
  if (hunks.empty()) return result;
  auto header = fmt::format("--- {0}\n+++ {0}\n", path);
  std::size_t size = header.size();
  for (const auto& hunk : hunks) size += hunk.size();
  diff.reserve(size);
  diff.append(header);
  for (const auto& hunk : hunks) diff.append(hunk);
  return result;
}

}  // namespace zuvo::tools
