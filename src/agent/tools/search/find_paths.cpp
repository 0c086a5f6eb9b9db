/*
 * Answers two calls with sorted paths relative to the workspace: the direct entries of one folder,
 * or the entries below a folder that match a glob. Both walk with the shared options, put the
 * folder's prefix before what they find, and hand the paths to `listing`, which sorts, cuts and
 * counts them. They part ways when the walk is interrupted: list_dir fails, while glob returns
 * what it has and marks it as partial.
 */
#include "agent/tools/search/find_paths.h"

#include <algorithm>
#include <list>

#include "agent/tools/arguments.h"
#include "agent/tools/search/workspace_walk.h"
#include "base/glob.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t most_paths = 1000;
constexpr Duration glob_time_limit = 20s;

// 1,200 paths give 200 and 3 paths give 0. Taking the smaller number first keeps the unsigned
// subtraction from wrapping.
std::size_t omitted_of(const std::vector<std::string>& paths) {
  return paths.size() - std::min(paths.size(), most_paths);
}

// A name that is not UTF-8 is matched and sorted as it is shown, with U+FFFD in place of what is not.
std::string as_text(std::string path) {
  return utf8::is_valid(path) ? path : utf8::lossy(path);
}

json::Object listing(std::string_view key, std::vector<std::string>& paths) {
  auto shown_end = paths.end() - static_cast<std::ptrdiff_t>(omitted_of(paths));
  // Only the part that is shown gets sorted. The paths behind it stay in no particular order,
  // which does no harm because they are only counted.
  std::partial_sort(paths.begin(), shown_end, paths.end());
  json::Array shown;
  for (auto path = paths.begin(); path != shown_end; ++path) shown.emplace_back(shown_path(*path));
  return json::object({{key, std::move(shown)},
                       {"totalFound", paths.size()},
                       {"omitted", omitted_of(paths)},
                       {"truncated", omitted_of(paths) > 0}});
}

struct GlobFound {
  std::vector<std::string> paths;
  bool complete = true;  // false when the token ended the walk before every entry was looked at
};

GlobFound glob_search(const Glob& pattern, const sandbox::GuardedFolder& place, const Cancel& cancel) {
  auto prefix = path_prefix(place);
  // Each walking thread fills its own vector, so matches are added without a lock. The closures
  // keep pointers into this list, whose elements stay where they are when more are added.
  std::list<std::vector<std::string>> found_by_thread;
  bool complete =
      os::walk_parallel(place.folder, workspace_walk_options(), search_thread_count(), cancel, [&] {
        return
            [&, found = &found_by_thread.emplace_back(), path = prefix](const os::WalkEntry& entry) mutable {
              // Overwrites what follows the prefix and reuses the buffer: "src/" and the entry
              // "a/b.cpp" become "src/a/b.cpp".
              path.replace(prefix.size(), std::string::npos, entry.relative);
              if (auto text = as_text(path); pattern.matches(text)) found->push_back(std::move(text));
              return os::Walk::Continue;
            };
      });

  std::vector<std::string> paths;
  // The folder itself may match too: the prefix "src/" is tested as "src". At the workspace root
  // the prefix is empty, the length wraps to the largest value, and substr still gives an empty
  // string, so nothing is added.
  if (auto folder = prefix.substr(0, prefix.size() - 1); !folder.empty() && pattern.matches(folder))
    paths.push_back(folder);
  for (auto& found : found_by_thread) std::ranges::move(found, std::back_inserter(paths));
  return {std::move(paths), complete};
}

}  // namespace

ToolResult list_dir(const ToolCall& call) {
  auto place = TRY(tool_arg_dir(call, "path"));
  auto prefix = path_prefix(place);
  auto options = workspace_walk_options();
  options.max_depth = 1;
  std::vector<std::string> paths;
  bool complete = os::walk(place.folder, options, call.cancel, [&](const os::WalkEntry& entry) {
    paths.push_back(as_text(prefix + std::string(entry.relative)));
    return os::Walk::Continue;
  });
  // A listing cut short by the call's time limit would pass for the whole folder.
  if (!complete) return failed("search task failed: cancelled");

  auto result = listing("files", paths);
  if (auto omitted = omitted_of(paths))
    result["hint"] = fmt::format(
        "{} more entries not shown; list a subdirectory or use glob/grep to narrow down", omitted);
  return result;
}

ToolResult glob(const ToolCall& call) {
  auto place = TRY(tool_arg_dir(call));
  auto pattern = TRY(or_invalid(Glob::compile(call.arguments["pattern"].text_or())));
  auto limit = call.cancel.with_timeout(glob_time_limit);
  auto [paths, complete] = glob_search(pattern, place, limit);
  bool timed_out = !complete;

  auto result = listing("matches", paths);
  // `listing` judges truncation by the number of paths alone, so a walk that stopped early with
  // few matches has to be marked here.
  if (timed_out) {
    result["timedOut"] = true;
    result["truncated"] = true;
  }
  if (timed_out || omitted_of(paths) > 0)
    result["hint"] =
        fmt::format("{} more matches not shown{}; narrow with a more specific pattern or dir",
                    omitted_of(paths), timed_out ? " (search timed out; results are partial)" : "");
  return result;
}

}  // namespace zuvo::tools
