// The symbols of one project. Nothing runs in the background: each use brings the index up to date for as
// long as its budget lasts, and the next use goes on from there.
//
//   auto index = TRY(registry.index_for_root(root, index_cache_dir()));
//   auto turn = index->lock(cancel);
//   if (!turn) return cancelled();
//   auto progress = index->build(build_budget, reader, cancel);
//   return render_repo_map(index->rank(unix_millis()), focus, budget_tokens, progress);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/task/semaphore.h"
#include "os/path.h"
#include "project/index/ranking.h"

namespace zuvo::index {

// What a tool call gives to one pass.
inline constexpr Duration build_budget = 2500ms;

// Gives at most `limit` bytes from the start of a file, named relative to the root. Several threads call it
// at once.
using SourceReader = std::function<Result<std::string>(const std::string& path, size_t limit)>;

class CodeIndex {
 public:
  // Loads the cache file, if there is a usable one. `root` is canonical.
  CodeIndex(Path root, const Path& cache_dir);

  // Hold this for all the calls below, and for as long as a ranking is in use. Nothing if the token ended
  // first.
  std::optional<Semaphore::Permit> lock(const Cancel& cancel) { return lock_.acquire(cancel); }

  // One pass: walks the project, parses what is new or changed and saves the cache if anything was. No file
  // is started after the budget is spent or the token has ended.
  BuildProgress build(Duration budget, const SourceReader& reader, const Cancel& cancel = {});

  // Valid until the next pass.
  Ranking rank(uint64_t now_ms);

  const FileEntries& files() const { return files_; }

 private:
  const Path root_;
  const Path cache_path_;
  FairLock lock_;
  FileEntries files_;
  std::optional<ReferenceGraph> graph_;  // of `files_`, kept for as long as they stay the same
};

// The one index of each project, shared by all runs. Safe to use from any thread.
class IndexRegistry {
 public:
  // Fails when the root cannot be resolved. The cache folder matters only the first time a root is asked for.
  Result<std::shared_ptr<CodeIndex>> index_for_root(const Path& root, const Path& cache_dir);

 private:
  std::mutex mutex_;
  std::map<Path, std::shared_ptr<CodeIndex>> indexes_;
};

}  // namespace zuvo::index
