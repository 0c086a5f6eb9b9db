// One JSON file for each project, so that a new process parses only the files that have changed. A cache
// that cannot be read or written costs time and nothing else, so failures are reported to nobody.
#pragma once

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

}  // namespace zuvo::index
