#include "project/search/workspace_search.h"

#include <algorithm>
#include <mutex>

#include "base/glob.h"
#include "base/task/task_group.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/walk.h"
#include "project/search/file_buffer.h"
#include "project/search/text_query.h"

namespace zuvo::search {
namespace {

constexpr std::size_t max_matches = 10'000;
constexpr std::size_t max_files = 2'000;
constexpr std::size_t max_file_bytes = 2 << 20;
constexpr std::size_t max_threads = 12;

// A piece also covers all that is under it, and one without a "/" counts at any depth.
Result<GlobSet> compile_path_globs(std::string_view list) {
  GlobSet globs;
  for (auto untrimmed : text::split(list, ",")) {
    auto piece = text::trim(untrimmed);
    if (piece.empty()) continue;
    auto anchored = piece;
    while (auto rest = text::strip_prefix(anchored, "./")) anchored = *rest;
    std::string name(text::trim_end(anchored, "/"));

    std::vector patterns{name, name + "/**"};
    if (!name.contains('/')) patterns.insert(patterns.end(), {"**/" + name, "**/" + name + "/**"});
    for (const auto& pattern : patterns)
      globs.add(
          TRY(with_prefix(fmt::format("“{}” is not a valid pattern: ", piece), Glob::compile(pattern))));
  }
  return globs;
}

struct PathFilter {
  GlobSet include;
  GlobSet exclude;

  bool admits(std::string_view path) const {
    return (include.empty() || include.matches(path)) && !exclude.matches(path);
  }
};

// What the threads of one pass have found.
class Findings {
 public:
  os::Walk add(std::string_view path, std::vector<protocol::SearchMatch> matches) {
    std::lock_guard lock(mutex_);
    matches.resize(std::min(matches.size(), max_matches - result_.total_matches));
    result_.total_matches += matches.size();
    result_.files.push_back({utf8::lossy(path), std::move(matches)});
    result_.limit_hit = result_.total_matches == max_matches || result_.files.size() >= max_files;
    return result_.limit_hit ? os::Walk::Stop : os::Walk::Continue;
  }

  protocol::WorkspaceSearchResult sorted() && {
    std::ranges::sort(result_.files, {}, &protocol::SearchFileMatches::path);
    return std::move(result_);
  }

 private:
  std::mutex mutex_;
  protocol::WorkspaceSearchResult result_;
};

os::WalkVisitor file_searcher(TextQuery query, const PathFilter& filter, Findings& findings) {
  return [query = std::move(query), buffer = FileBuffer(max_file_bytes), &filter,
          &findings](const os::WalkEntry& entry) mutable {
    if (!entry.is_file() || !filter.admits(entry.relative)) return os::Walk::Continue;
    auto matches = query.matches(buffer.read(entry.path).value_or(""), max_matches);
    return matches.empty() ? os::Walk::Continue : findings.add(entry.relative, std::move(matches));
  };
}

}  // namespace

Result<protocol::WorkspaceSearchResult> workspace_search_run(const Path& root,
                                                             const protocol::SearchOptions& options,
                                                             const Cancel& cancel) {
  if (options.query.empty()) return {};
  auto query = TRY(TextQuery::compile(options));
  auto include = TRY(compile_path_globs(options.include));
  PathFilter filter{std::move(include), TRY(compile_path_globs(options.exclude))};
  os::WalkOptions walk{.include_hidden = true,
                       .filter = [](const os::WalkEntry& entry) { return entry.name != ".git"; }};

  Findings everything;
  auto own_searcher = [&] {
    return file_searcher(TextQuery::compile(options).value_or(query), filter, everything);
  };
  if (os::walk_parallel(root, walk, std::min(processor_count(), max_threads), cancel, own_searcher))
    return std::move(everything).sorted();

  // A limit was reached. One thread finds the same files each time, where several find whichever come first.
  Findings first;
  os::walk(root, walk, cancel, file_searcher(query, filter, first));
  return std::move(first).sorted();
}

}  // namespace zuvo::search
