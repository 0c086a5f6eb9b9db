/*
 * Answers two calls from the code index: a map of the repository within a token budget, and a
 * search for symbols by name. Each tool checks its arguments and passes a query to ask_index,
 * which locks the project's index, builds it within a budget, ranks it and runs the query. A build
 * may end unfinished, so each answer also carries the progress made.
 */
#include "agent/tools/search/index_tools.h"

#include <algorithm>

#include "agent/tools/arguments.h"
#include "base/text.h"
#include "project/index/cache_file.h"
#include "project/index/repo_map.h"
#include "project/index/symbol_search.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t most_focus_words = 8;
constexpr std::size_t focus_word_chars = 200;

using Query = std::function<json::Object(const index::Ranking&, const index::BuildProgress&)>;

// The reader holds the guard by reference and must not outlive the call. Files are opened through
// the guard, so the index reads under the same rules as the call.
index::SourceReader index_file_reader(const sandbox::PathGuard& guard) {
  return [&guard](const std::string& path, std::size_t limit) -> Result<std::string> {
    auto file = guard.open(path);
    if (!file) return fail(file.error().message);
    return file->read_all(limit);
  };
}

// Dereferences the guard, so callers must check for a workspace first.
ToolResult ask_index(const ToolCall& call, index::IndexRegistry& indexes, const Query& query) {
  auto project = TRY(or_failed(indexes.index_for_root(call.guard->root, index::index_cache_dir()),
                               AgentToolError::NotFound));
  // Held until the function returns, so building, ranking and the query all happen within one
  // turn. It is empty when the call is cancelled during the wait.
  auto turn = project->lock(call.cancel);
  if (!turn) return failed("index task failed: cancelled");

  auto progress = project->build(index::build_budget, index_file_reader(*call.guard), call.cancel);
  // A clock set before 1970 counts as 1970, not as the far future.
  auto now = static_cast<std::uint64_t>(std::max<std::int64_t>(unix_millis(), 0));
  auto result = query(project->rank(now), progress);
  result["index"] = json::object(
      {{"complete", progress.complete}, {"parsed", progress.parsed}, {"total", progress.code_files}});
  return result;
}

// An absent focus gives no words, while a value that is not an array is refused. Excess is cut
// without an error: ten words become eight.
Checked<std::vector<std::string>> read_focus(json::View focus) {
  if (focus.has_value() && focus.array() == nullptr) return invalid("focus must be an array of strings");
  auto words = focus.strings();
  words.resize(std::min(words.size(), most_focus_words));
  // The cut is made at the byte length of the first 200 characters, so no character is split: 250
  // characters of two bytes each are cut to 400 bytes.
  for (auto& word : words) word.resize(text::first_chars(word, focus_word_chars).size());
  return words;
}

// An absent kind is no error and gives nullopt. A kind that is not text or not known fails the
// call, so a misspelt filter is not silently dropped.
Checked<std::optional<index::SymbolKind>> read_kind(json::View word) {
  if (!word.has_value()) return std::nullopt;
  if (!word.text()) return invalid("kind must be a string");
  auto kind = index::symbol_kind_parse(*word.text());
  if (!kind) return invalid(fmt::format("unknown kind `{}`", *word.text()));
  return kind;
}

}  // namespace

ToolResult repo_map(const ToolCall& call, index::IndexRegistry& indexes) {
  TRY(call.workspace());
  // An absent budget means 3,000; 100 is raised to 300 and 20,000 is lowered to 8,000.
  auto budget = std::clamp<std::uint64_t>(call.arguments["budget_tokens"].u64().value_or(3000), 300, 8000);
  auto focus = TRY(read_focus(call.arguments["focus"]));
  return ask_index(call, indexes, [&](const index::Ranking& ranking, const index::BuildProgress& progress) {
    return json::object({{"map", index::render_repo_map(ranking, focus, budget, progress)}});
  });
}

ToolResult symbol_search(const ToolCall& call, index::IndexRegistry& indexes) {
  TRY(call.workspace());
  // Trimmed before the check, so a name of nothing but spaces is refused as empty.
  auto name = trimmed_text(call.arguments["name"]);
  if (name.empty()) return invalid("name must be a non-empty string");
  auto kind = TRY(read_kind(call.arguments["kind"]));
  return ask_index(call, indexes, [&](const index::Ranking& ranking, const index::BuildProgress&) {
    json::Array hits;
    for (const auto& hit :
         index::search_symbols(ranking, name, kind, call.arguments["limit"].u64().value_or(20)))
      hits.push_back(json::object({{"name", hit.name},
                                   {"kind", hit.kind},
                                   {"file", hit.path},
                                   {"line", hit.line},
                                   {"signature", hit.signature},
                                   {"parent", hit.parent}}));
    return json::object({{"count", hits.size()}, {"results", std::move(hits)}});
  });
}

}  // namespace zuvo::tools
