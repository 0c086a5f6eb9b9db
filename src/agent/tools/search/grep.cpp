/*
 * Turns a call's arguments into a GrepRequest, runs grep_search on it, and shapes the files found
 * into JSON for the chosen output mode. All arguments are checked before the search begins, so a
 * bad one costs no walk. How the search ended is then laid over the result, because an early end
 * turns its totals into lower bounds and gives the model a different hint.
 */
#include "agent/tools/search/grep.h"

#include <algorithm>

#include "agent/tools/arguments.h"
#include "agent/tools/search/grep_search.h"
#include "agent/tools/search/workspace_walk.h"
#include "base/text.h"

namespace zuvo::tools {
namespace {

struct FileType {
  std::string_view name;
  std::string_view glob;
};

constexpr FileType file_types[] = {
    {"rs", "*.rs"},
    {"ts", "*.{ts,mts,cts}"},
    {"tsx", "*.tsx"},
    {"js", "*.{js,mjs,cjs,jsx}"},
    {"py", "*.{py,pyi}"},
    {"go", "*.go"},
    {"md", "*.{md,markdown,mdx}"},
    {"json", "*.{json,jsonc}"},
    {"toml", "*.toml"},
    {"yaml", "*.{yaml,yml}"},
    {"css", "*.{css,scss,sass,less}"},
    {"html", "*.{html,htm}"},
};

// An empty list of names gives an empty set, which lets every file through. An unknown name fails
// the whole call, and the message lists the known ones so that the model can correct itself.
Checked<GlobSet> read_file_types(json::View arguments) {
  GlobSet globs;
  for (const auto& name : TRY(tool_arg_str_list(arguments, "type"))) {
    const auto* type = std::ranges::find(file_types, name, &FileType::name);
    if (type == std::end(file_types)) {
      std::vector<std::string_view> known;
      for (const auto& other : file_types) known.push_back(other.name);
      return invalid(fmt::format("unknown `type` `{}`; known types: {}", name, text::join(known, ", ")));
    }
    globs.add(TRY(or_invalid(Glob::compile(type->glob))));
  }
  return globs;
}

Checked<GrepMode> read_mode(json::View arguments) {
  auto name = arguments["output_mode"].text_or("content");
  auto mode = json::enum_named<GrepMode>(name);
  if (!mode) return invalid(fmt::format("`output_mode` must be content, files or count (got `{}`)", name));
  return *mode;
}

// A trial compilation whose matcher is thrown away. The search threads compile the same pattern
// with the same options and use the result unchecked, so a request must pass here first.
Checked<> check_pattern(const GrepRequest& request) {
  auto matcher = search::LineMatcher::compile(request.pattern, request.match);
  if (matcher) return {};
  const auto& reason = matcher.error().message;
  // The raw string is a backslash followed by the letter n, as the reason would spell it, and not
  // a line break.
  bool wants_lines = !request.match.multiline && reason.contains(R"(\n)");
  return invalid(reason + (wants_lines ? "\nhint: set multiline=true to match across lines" : ""));
}

Checked<GrepRequest> read_request(const ToolCall& call) {
  TRY(call.workspace());
  json::View arguments = call.arguments;
  GrepRequest request{.pattern = arguments["pattern"].text_or(), .walk = workspace_walk_options()};
  if (request.pattern.empty()) return invalid("`pattern` must be a non-empty string");
  request.place = TRY(tool_arg_dir(call));
  request.match.ignore_case = TRY(tool_arg_opt_bool(arguments, "case_insensitive"));
  request.match.multiline = TRY(tool_arg_opt_bool(arguments, "multiline"));
  request.walk.include_hidden = TRY(tool_arg_opt_bool(arguments, "hidden"));
  // Numbers out of range are pulled in, not refused: a context of 9 becomes 5, a max_results of 0
  // becomes 1 and of 5,000 becomes 1,000, and a timeoutMs of 60,000 becomes 25,000. Absent ones
  // become 0, 200 and 20,000.
  request.context = std::min<std::uint64_t>(TRY(tool_arg_opt_uint(arguments, "context")).value_or(0), 5);
  request.max_results =
      std::clamp<std::uint64_t>(TRY(tool_arg_opt_uint(arguments, "max_results")).value_or(200), 1, 1000);
  request.time_limit =
      1ms * std::min<std::uint64_t>(TRY(tool_arg_opt_uint(arguments, "timeoutMs")).value_or(20'000), 25'000);
  request.mode = TRY(read_mode(arguments));
  request.file_types = TRY(read_file_types(arguments));

  // These globs become overrides of the walk, while the globs of `type` are tested later against
  // each file's name. The pattern is checked before they are compiled, so its error is the one
  // reported when both are bad.
  auto globs = TRY(tool_arg_str_list(arguments, "glob"));
  TRY(check_pattern(request));
  for (const auto& glob : globs)
    TRY(or_invalid(request.walk.overrides.add(glob), fmt::format("bad glob `{}`: ", glob)));
  return request;
}

// The limit holds across files, whereas the search applies it to each file by itself. With a limit
// of 5, files holding 3 and 4 matches give 3 and 2 entries.
json::Array match_list(const std::vector<FileMatches>& files, std::size_t at_most) {
  json::Array list;
  for (const auto& file : files) {
    for (const auto& match : file.matches) {
      if (list.size() == at_most) return list;
      auto entry =
          json::object({{"file", shown_path(file.path)}, {"line", match.line}, {"content", match.content}});
      if (!match.before.empty()) entry["before"] = json::to_value(match.before);
      if (!match.after.empty()) entry["after"] = json::to_value(match.after);
      list.push_back(std::move(entry));
    }
  }
  return list;
}

json::Object describe_matches(const std::vector<FileMatches>& files, const GrepRequest& request) {
  std::uint64_t total = 0;
  for (const auto& file : files) total += file.count;
  if (request.mode == GrepMode::Content) {
    auto matches = match_list(files, request.max_results);
    // The size has to be read before the next entry moves the array away. Entries of a braced list
    // are evaluated from left to right, so this order must stay.
    return json::object({{"truncated", total > matches.size()},
                         {"matches", std::move(matches)},
                         {"totalMatches", total},
                         {"filesMatched", files.size()}});
  }

  // From here on the limit applies to files, not to matches. In files mode the search stops at a
  // file's first match, so only count mode has a total of matches worth reporting.
  bool counts = request.mode == GrepMode::Count;
  json::Array list;
  for (const auto& file : std::span(files).first(std::min(files.size(), request.max_results))) {
    auto path = shown_path(file.path);
    list.push_back(counts ? json::object({{"file", path}, {"count", file.count}}) : json::to_value(path));
  }
  auto result = json::object({{counts ? "counts" : "files", std::move(list)},
                              {"truncated", files.size() > request.max_results},
                              {"totalFiles", files.size()}});
  if (counts) result["totalMatches"] = json::to_value(total);
  return result;
}

// The text for Complete fits only a result that was cut for display, so the caller asks for a hint
// only once `truncated` is set.
std::string_view hint_for(GrepEnding ending) {
  switch (ending) {
    case GrepEnding::Complete:
      return "more results exist than shown; narrow with glob/type/dir or a more specific pattern";
    case GrepEnding::TimedOut:
      return "search timed out; results are partial. Narrow with glob/type/dir.";
    case GrepEnding::TooManyMatches:
      return "too many matches; results are partial. Narrow with glob/type/dir.";
  }
  std::unreachable();
}

}  // namespace

ToolResult grep(const ToolCall& call) {
  auto request = TRY(read_request(call));
  auto [files, ending] = grep_search(request, call.cancel);

  auto result = describe_matches(files, request);
  if (ending == GrepEnding::TimedOut) result["timedOut"] = true;
  // Files may have gone unread or been left half counted, so the result is truncated even if all
  // that was found fits the limit.
  if (ending != GrepEnding::Complete) {
    result["totalIsLowerBound"] = true;
    result["truncated"] = true;
  }
  // Reads the flag back from the result, since either describe_matches or the block above may have
  // set it.
  if (json::View(result)["truncated"].is_true()) result["hint"] = hint_for(ending);
  return result;
}

}  // namespace zuvo::tools
