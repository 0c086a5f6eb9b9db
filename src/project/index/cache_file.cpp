#include "project/index/cache_file.h"

#include <algorithm>
#include <atomic>

#include "base/crypto.h"
#include "base/task/task_group.h"
#include "base/utf8.h"
#include "os/environment.h"
#include "os/file.h"
#include "os/folder.h"
#include "os/process_table.h"
#include "os/user_folders.h"

namespace zuvo::index {
namespace {

constexpr uint32_t format_version = 1;
constexpr size_t name_digits = 16;
constexpr size_t max_writers = 4;
constexpr size_t min_files_per_writer = 500;
// The thread that makes the text is woken for this many newly settled entries at once, not for each: a
// wake costs the parsing threads a system call.
constexpr size_t entries_per_wake = 64;

// `Files` is a span when writing, which spares copying the whole index.
template <class Files>
struct CacheFile {
  uint32_t version = 0;
  std::string root;
  Files files;

  static void describe(json::Fields<CacheFile>& fields) {
    fields.whole_arrays();
    fields.required("version", &CacheFile::version);
    fields.required("root", &CacheFile::root);
    fields.required("files", &CacheFile::files);
  }
};

using StoredCache = CacheFile<FileEntries>;

// A cache whose outer record or one of whose entries gives a field twice cannot be read.
Result<StoredCache> read_cache(std::string_view text) {
  StoredCache cache;
  if (json::read_record_text(text, json::table_of<StoredCache>(), &cache)) return cache;
  std::vector<json::RepeatedKey> repeated_keys;
  json::Value value = TRY(json::parse(text, repeated_keys));
  TRY(json::table_of<StoredCache>().refuse_repeated(repeated_keys, 1));
  TRY(json::table_of<FileEntry>().refuse_repeated(repeated_keys, 3, "files"));
  return json::from_value<StoredCache>(value);
}

std::string root_text(const Path& root) {
  return utf8::lossy(root.native());
}

// The entries as items of a JSON array, in slices written on several threads: a large index would otherwise
// spend most of its save in one thread's writing.
std::vector<std::string> items_in_slices(std::span<const FileEntry> files) {
  size_t writers = std::clamp<size_t>(files.size() / min_files_per_writer, 1, max_writers);
  size_t per_writer = (files.size() + writers - 1) / writers;
  std::vector<std::string> slices(writers);
  std::atomic<size_t> next = 0;
  auto write_slices = [&] {
    for (size_t slice = next++; slice < writers; slice = next++) {
      size_t start = std::min(slice * per_writer, files.size());
      slices[slice] = json::write(files.subspan(start, std::min(per_writer, files.size() - start)));
      slices[slice].pop_back();  // the brackets
      slices[slice].erase(0, 1);
    }
  };
  if (!try_run_in_parallel(writers, write_slices)) write_slices();
  return slices;
}

}  // namespace

Path index_cache_dir() {
  if (auto chosen = os::env("ZUVO_INDEX_CACHE_DIR"); chosen && !chosen->empty()) return *chosen;
  auto base = os::cache_folder();
  return base ? *base / "zuvo" / "index" : Path();
}

Path cache_file_path(const Path& cache_dir, const Path& root) {
  if (cache_dir.empty()) return {};
  return cache_dir / (sha256_hex(root_text(root)).substr(0, name_digits) + ".json");
}

FileEntries cache_load(const Path& cache_file, const Path& root) {
  auto text = os::read_bytes(cache_file);
  if (!text) return {};
  auto cache = read_cache(*text);
  if (!cache || cache->version != format_version || cache->root != root_text(root)) return {};
  sort_by_path(cache->files);
  return std::move(cache->files);
}

bool cache_save(const Path& cache_file, const Path& root, const FileEntries& files) {
  return CacheWriter(cache_file, root, files).commit();
}

CacheWriter::CacheWriter(Path cache_file, const Path& root, const FileEntries& files)
    : cache_file_(std::move(cache_file)),
      files_(files),
      // The list comes last, so the record written without it ends in "[]}".
      text_(json::write(CacheFile<std::span<const FileEntry>>{format_version, root_text(root), {}})) {
  text_.resize(text_.size() - std::string_view("[]}").size());
  threaded_ = thread_.try_spawn([this] { write_text(); }).has_value();
}

CacheWriter::~CacheWriter() {
  thread_.cancel();
  thread_.join();
}

void CacheWriter::settle(size_t count) {
  std::lock_guard lock(mutex_);
  if (count <= settled_) return;
  settled_ = std::min(count, files_.size());
  if (settled_ < files_.size() && settled_ - woken_at_ < entries_per_wake) return;
  woken_at_ = settled_;
  changed_.notify_one();
}

bool CacheWriter::commit() {
  settle(files_.size());
  thread_.join();
  if (!threaded_) write_text();
  if (!whole_) return false;
  Path folder = cache_file_.parent_path();
  // A folder that the user chose and that exists keeps its mode.
  if (folder.empty() || (!os::is_folder(folder) && !os::create_folders(folder, os::Access::Private)))
    return false;
  // Each process writes through a name of its own, which a crash before the rename leaves for its next save.
  auto temporary = Path(cache_file_).replace_extension(fmt::format("tmp{}", os::current_pid()));
  return os::replace_file_through(cache_file_, temporary, text_, os::Access::Private).has_value();
}

std::optional<size_t> CacheWriter::wait_beyond(size_t written) {
  std::unique_lock lock(mutex_);
  if (!thread_.token().wait(changed_, lock, [&] { return settled_ > written; })) return std::nullopt;
  return settled_;
}

void CacheWriter::write_text() {
  char separator = '[';
  size_t written = 0;
  while (written < files_.size()) {
    auto settled = wait_beyond(written);
    if (!settled) return;
    for (std::string_view items : items_in_slices(std::span(files_).subspan(written, *settled - written))) {
      if (items.empty()) continue;
      text_ += std::exchange(separator, ',');
      text_ += items;
    }
    written = *settled;
  }
  if (separator == '[') text_ += '[';
  text_ += "]}";
  whole_ = true;
}

}  // namespace zuvo::index
