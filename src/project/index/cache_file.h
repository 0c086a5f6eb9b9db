// One JSON file for each project, so that a new process parses only the files that have changed. A cache
// that cannot be read or written costs time and nothing else, so failures are reported to nobody.
#pragma once

#include <condition_variable>
#include <mutex>

#include "base/task/task_group.h"
#include "os/path.h"
#include "project/index/file_entry.h"

namespace zuvo::index {

// ZUVO_INDEX_CACHE_DIR, else zuvo/index in the user's cache folder. Empty, which turns the cache off, for a
// user without one: in a shared folder anyone could read an index or plant one.
Path index_cache_dir();

// `root` is canonical here and below.
Path cache_file_path(const Path& cache_dir, const Path& root);

// Empty unless the file is sound, of this version and of this root.
FileEntries cache_load(const Path& cache_file, const Path& root);

// Replaces the file in one step.
bool cache_save(const Path& cache_file, const Path& root, const FileEntries& files);

// A save whose text is made beside the work that fills the entries in, so that it overlaps parsing: a thread
// of its own turns each entry that `settle` has declared final into its part of the text, in order. `commit`
// writes the whole text and puts the new file in place; until then nothing is written, so a writer dropped
// before it leaves the old file as it was. `files` keeps its length and outlives the writer; an entry may
// change until it is settled. A writer that cannot have its thread makes the whole text at the commit.
class CacheWriter {
 public:
  CacheWriter(Path cache_file, const Path& root, const FileEntries& files);
  ~CacheWriter();

  // The entries before `count` will not change any more. Safe to call from any thread.
  void settle(size_t count);
  // Settles every entry, waits for the rest of the text and writes the file. True when it is in place.
  bool commit();

 private:
  void write_text();
  // How many entries are settled, once more than `written` are. Nothing once the writer has been dropped.
  std::optional<size_t> wait_beyond(size_t written);

  const Path cache_file_;
  const FileEntries& files_;
  std::string text_;       // the thread's alone until the commit has joined it
  bool whole_ = false;     // the same; false after a thread that failed
  bool threaded_ = false;  // without a thread of its own, the commit makes the text
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t settled_ = 0;
  size_t woken_at_ = 0;  // what was settled when the thread was last woken
  TaskGroup thread_;
};

}  // namespace zuvo::index
