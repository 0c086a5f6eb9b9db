/*
 * Shortens command output by its form: a text that opens with a git diff header takes the diff
 * path, and other texts are tried first as a JSON array of objects and then as a timestamped log.
 * Each path builds a new string, and result_condense then judges whether the saving is large
 * enough. On the JSON path the column names are views into the parsed value, which must therefore
 * outlive the building of the table.
 */
#include "agent/pipeline/budget/condense.h"

#include <algorithm>
#include <set>
#include <span>
#include <vector>

#include "base/json.h"
#include "base/regex.h"
#include "base/text.h"

namespace zuvo::pipeline {
namespace {

constexpr std::size_t min_bytes = 4000;
constexpr std::size_t min_records = 20;
constexpr std::size_t min_log_lines = 100;
constexpr std::size_t log_head_lines = 5;
constexpr std::size_t log_tail_lines = 20;
constexpr std::size_t lines_after_warning = 2;
constexpr std::string_view diff_header = "diff --git ";

// From a file header to the next "@@" line in_hunk is false, so the lines that name and describe
// the file are kept whole. Inside a hunk, a line survives as a hunk header, a change, or context
// that touches a change. The result has no final newline.
std::string diff_form(std::string_view diff) {
  auto lines = text::lines(diff);
  auto is_change = [&](std::size_t i) {
    // The bounds check also covers i - 1 at index 0, which wraps around to the largest size_t. The
    // backslash stands for git's note about a missing final newline.
    return i < lines.size() && text::starts_with_any(lines[i], {"+", "-", "\\"});
  };

  std::string condensed = "(diff with 1 line of context; hunk headers count the original context)";
  bool in_hunk = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(diff_header)) in_hunk = false;
    bool starts_hunk = lines[i].starts_with("@@");
    bool beside_change = in_hunk && lines[i].starts_with(' ') && (is_change(i - 1) || is_change(i + 1));
    if (!in_hunk || starts_hunk || is_change(i) || beside_change) condensed.append("\n").append(lines[i]);
    in_hunk |= starts_hunk;
  }
  return condensed;
}

// A text stands bare only where it cannot be taken for something else.
std::string text_cell(std::string_view text) {
  // Empty text is written as "" because an empty cell means an absent key. Text that parses as
  // JSON, such as 42 or null, is quoted to tell it from the number or the null.
  bool bare = !text.empty() && text.find_first_of("\n\r\",") == text.npos && !json::parse(text);
  return bare ? std::string(text) : json::write(text);
}

std::string json_cell(json::View value) {
  if (!value.exists()) return "";
  return value.text() ? text_cell(*value.text()) : json::write(value);
}

std::vector<std::string_view> columns_of(std::span<const json::Value> records) {
  std::vector<std::string_view> columns;
  std::set<std::string_view> seen;
  for (json::View record : records)
    for (const auto& [key, value] : record.members())
      if (seen.insert(key).second) columns.push_back(key);
  return columns;
}

// Needs at least one record because of front(); record_form asks for 20. A key that some record
// lacks counts as varying, so its absence still shows as an empty cell.
bool is_constant(std::span<const json::Value> records, std::string_view key) {
  const json::Value* first = json::View(records.front())[key].get();
  return first != nullptr && std::ranges::all_of(records, [&](json::View record) {
           return record[key].exists() && *record[key].get() == *first;
         });
}

// Gives up as soon as the table outgrows the text: records with keys of their own make it quadratic.
std::string record_table(std::span<const json::Value> records, std::size_t max_bytes) {
  json::Object constants;
  std::vector<std::string_view> varying;
  std::vector<std::string> cells;
  for (auto key : columns_of(records)) {
    if (is_constant(records, key)) {
      constants[key] = json::View(records.front())[key].copy();
    } else {
      varying.push_back(key);
      cells.push_back(text_cell(key));
    }
  }

  auto table =
      fmt::format("{} JSON records as a table (an empty cell means the key is absent).\n", records.size());
  if (!constants.empty()) table += fmt::format("Same in every record: {}\n", json::write(constants));
  table += text::join(cells, ",");
  for (json::View record : records) {
    // A table abandoned here is already longer than the original text, so the size check in
    // result_condense rejects it and the missing rows are never shown.
    if (table.size() > max_bytes) break;
    // The header cells have been written by now, so the same vector serves as the buffer for each
    // row.
    std::ranges::transform(varying, cells.begin(), [&](auto key) { return json_cell(record[key]); });
    table.append("\n").append(text::join(cells, ","));
  }
  return table;
}

std::optional<std::string> record_form(std::string_view text) {
  auto trimmed = text::trim(text);
  // Spares a full parse for texts that cannot be an array.
  if (!trimmed.starts_with('[')) return std::nullopt;
  auto parsed = json::parse(trimmed);
  if (!parsed) return std::nullopt;
  auto records = json::View(*parsed).items();
  if (records.size() < min_records || !std::ranges::all_of(records, &json::Value::is_object))
    return std::nullopt;
  return record_table(records, text.size());
}

std::optional<std::string> log_form(std::string_view log) {
  static const Regex timestamp(R"(^\[?\d{4}-\d\d-\d\d[T ]\d\d:\d\d:\d\d)");
  static const Regex warning(
      R"(\b(warn|warning|error|err|fatal|critical|panic|exception|traceback|fail|failed|failure|denied|)"
      R"(refused|timeout)\b|[a-z](Error|Exception)\b| [45]\d\d )",
      {.ignore_case = true});

  auto lines = text::lines(log);
  if (lines.size() < min_log_lines) return std::nullopt;
  std::vector<bool> stamped;
  for (auto line : lines) stamped.push_back(timestamp.matches(line));
  // At least 80 percent of the lines must be stamped: 200 of 250 pass, 200 of 251 do not.
  if (std::size_t(std::count(stamped.begin(), stamped.end(), true)) * 100 < lines.size() * 80)
    return std::nullopt;

  std::string condensed = "(log: the first and last lines, and every warning and error)\n";
  std::size_t keep_until = log_head_lines;
  std::size_t dropped = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (stamped[i] && warning.matches(lines[i]))
      keep_until = std::max(keep_until, i + 1 + lines_after_warning);
    // Lines without a stamp are kept, since they may continue an entry, as a stack trace does. The
    // last 20 lines are kept too, so no count is left unreported after the loop.
    if (stamped[i] && i >= keep_until && i + log_tail_lines < lines.size()) {
      ++dropped;
      continue;
    }
    if (dropped > 0) condensed += fmt::format("... {} routine lines\n", std::exchange(dropped, 0));
    condensed.append(lines[i]).append("\n");
  }
  return condensed;
}

}  // namespace

std::optional<std::string> result_condense(std::string_view text) {
  if (text.size() < min_bytes) return std::nullopt;
  auto condensed = text.starts_with(diff_header) ? diff_form(text) : record_form(text);
  if (!condensed) condensed = log_form(text);
  // A text of 5,000 bytes needs a condensed form of at most 3,000.
  if (condensed && condensed->size() > text.size() * 3 / 5) return std::nullopt;
  return condensed;
}

}  // namespace zuvo::pipeline
