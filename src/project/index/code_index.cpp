#include "project/index/code_index.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "base/task/task_group.h"
#include "base/utf8.h"
#include "os/walk.h"
#include "project/index/cache_file.h"
#include "project/index/extraction.h"
#include "project/index/file_names.h"

namespace zuvo::index {
namespace {

constexpr size_t max_file_bytes = 1024 * 1024;
constexpr size_t max_files = 50'000;
constexpr size_t binary_probe_bytes = 8192;
constexpr size_t max_workers = 4;

struct WalkedFiles {
  FileEntries files;  // with path, time and size only
  bool complete = false;
};

WalkedFiles walk_project(const Path& root, const Cancel& limit) {
  WalkedFiles walked;
  if (limit.cancelled()) return walked;
  os::WalkOptions options{.filter = [](const os::WalkEntry& entry) {
    return !entry.is_folder() || index_dir_filter(entry.name);
  }};
  walked.complete = os::walk(root, options, limit, [&](const os::WalkEntry& entry) {
    if (!entry.is_file() || has_skipped_extension(entry.name)) return os::Walk::Continue;
    auto info = os::link_info(entry.path);
    if (!info || info->size > max_file_bytes) return os::Walk::Continue;
    if (walked.files.size() == max_files) return os::Walk::Stop;
    // A backslash is a character of a name here: as "/" it would name another file.
    walked.files.push_back({.path = utf8::lossy(entry.relative),
                            .mtime_ms = static_cast<uint64_t>(std::max<int64_t>(info->modified_ms(), 0)),
                            .size = info->size});
    return os::Walk::Continue;
  });
  sort_by_path(walked.files);
  return walked;
}

bool is_unchanged(const FileEntry& known, const FileEntry& seen) {
  return known.path == seen.path && known.mtime_ms == seen.mtime_ms && known.size == seen.size;
}

// Whether the walk shows a file that is new, changed or gone. One that was cut short cannot show the last.
bool has_changes(const FileEntries& known, const WalkedFiles& walked) {
  if (walked.complete) return !std::ranges::equal(known, walked.files, is_unchanged);
  return std::ranges::any_of(walked.files, [&](const FileEntry& seen) {
    auto found = std::ranges::lower_bound(known, seen.path, {}, &FileEntry::path);
    return found == known.end() || !is_unchanged(*found, seen);
  });
}

// Keeps the entries of unchanged files, and of those that a walk cut short did not reach.
FileEntries reconcile(FileEntries known, WalkedFiles walked) {
  FileEntries merged;
  merged.reserve(walked.files.size());
  auto next = known.begin();
  auto pass_unseen_before = [&](FileEntries::iterator end) {
    if (!walked.complete) std::move(next, end, std::back_inserter(merged));
    next = end;
  };

  for (FileEntry& seen : walked.files) {
    pass_unseen_before(
        std::find_if(next, known.end(), [&](const FileEntry& entry) { return entry.path >= seen.path; }));
    FileEntry* before = next != known.end() && next->path == seen.path ? &*next++ : nullptr;
    seen.lang = lang_for_path(seen.path);
    seen.parsed = !seen.lang;
    merged.push_back(std::move(before && is_unchanged(*before, seen) ? *before : seen));
  }
  pass_unseen_before(known.end());
  return merged;
}

// The processors that the system reports, 2 when it reports none.
size_t worker_count() {
  unsigned reported = std::thread::hardware_concurrency();
  return std::min<size_t>(reported == 0 ? 2 : reported, max_workers);
}

bool waits_for_parsing(const FileEntry& entry) {
  return entry.lang && !entry.parsed;
}

// A file that is unreadable or binary counts as parsed and empty, so it is left alone until it changes.
void parse_file(Extractor& extractor, FileEntry& entry, const SourceReader& reader) {
  Extraction found;
  auto source = reader(entry.path, max_file_bytes);
  if (source && !std::string_view(*source).substr(0, binary_probe_bytes).contains('\0')) {
    found = extractor.extract_file(*entry.lang, *source).value_or(Extraction());
  }
  entry.symbols = std::move(found.symbols);
  entry.refs = std::move(found.refs);
  entry.parsed = true;
}

// Gives the number of files parsed. They are handed out in order and each is finished once taken, so a pass
// that runs out of time loses no work. The writer is told of each entry that no task will change any more.
// Without all of its threads the pass parses nothing.
size_t parse_waiting_files(FileEntries& files, const SourceReader& reader, const Cancel& limit,
                           CacheWriter& writer) {
  std::vector<size_t> tasks;  // where the entries lie in `files`
  for (size_t file = 0; file < files.size(); ++file) {
    if (waits_for_parsing(files[file])) tasks.push_back(file);
  }
  if (tasks.empty()) return 0;
  writer.settle(tasks.front());

  std::mutex mutex;
  std::vector<bool> finished(tasks.size());
  size_t first_unfinished = 0;
  auto finish = [&](size_t task) {
    std::lock_guard lock(mutex);
    finished[task] = true;
    while (first_unfinished < tasks.size() && finished[first_unfinished]) ++first_unfinished;
    writer.settle(first_unfinished < tasks.size() ? tasks[first_unfinished] : files.size());
  };

  std::atomic<size_t> taken = 0;
  auto parsed = try_run_in_parallel(std::min(worker_count(), tasks.size()), [&] {
    Extractor extractor;
    while (!limit.cancelled()) {
      size_t task = taken++;
      if (task >= tasks.size()) return;
      parse_file(extractor, files[tasks[task]], reader);
      finish(task);
    }
  });
  return parsed ? std::min(taken.load(), tasks.size()) : 0;
}

}  // namespace

CodeIndex::CodeIndex(Path root, const Path& cache_dir)
    : root_(std::move(root)),
      cache_path_(cache_file_path(cache_dir, root_)),
      files_(cache_load(cache_path_, root_)) {}

BuildProgress CodeIndex::build(Duration budget, const SourceReader& reader, const Cancel& cancel) {
  auto limit = cancel.with_timeout(budget);
  auto walked = walk_project(root_, limit);
  bool saw_everything = walked.complete;
  bool changed = has_changes(files_, walked);
  bool may_change = changed || std::ranges::any_of(files_, waits_for_parsing);
  // The graph points into the entries, which change from here on.
  if (may_change) graph_.reset();
  if (changed) files_ = reconcile(std::move(files_), std::move(walked));

  // The cache file is written while the files are parsed, and takes the old one's place only if the pass
  // changed something.
  std::optional<CacheWriter> writer;
  size_t parsed_now = 0;
  if (may_change) {
    writer.emplace(cache_path_, root_, files_);
    parsed_now = parse_waiting_files(files_, reader, limit, *writer);
  }
  if (changed || parsed_now > 0) writer->commit();

  uint64_t code_files =
      std::ranges::count_if(files_, [](const FileEntry& entry) { return entry.lang.has_value(); });
  uint64_t waiting = std::ranges::count_if(files_, waits_for_parsing);
  return {.parsed = code_files - waiting,
          .code_files = code_files,
          .parsed_now = parsed_now,
          .total = files_.size(),
          .complete = saw_everything && waiting == 0};
}

Ranking CodeIndex::rank(uint64_t now_ms) {
  if (!graph_) graph_.emplace(files_);
  return graph_->rank(now_ms);
}

Result<std::shared_ptr<CodeIndex>> IndexRegistry::index_for_root(const Path& root, const Path& cache_dir) {
  Path canonical_root = TRY(os::canonical(root));
  std::lock_guard lock(mutex_);
  auto& index = indexes_[canonical_root];
  if (!index) index = std::make_shared<CodeIndex>(canonical_root, cache_dir);
  return index;
}

}  // namespace zuvo::index
