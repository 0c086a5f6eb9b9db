#include "os/archive.h"

#include <archive.h>
#include <archive_entry.h>

namespace zuvo::os {
namespace {

constexpr size_t block_bytes = 256 << 10;

TarEntry::Kind kind_of(archive_entry* entry) {
  if (archive_entry_hardlink(entry) || archive_entry_sparse_count(entry) > 0) return TarEntry::Kind::Other;
  if (archive_entry_filetype(entry) == AE_IFREG) return TarEntry::Kind::File;
  return archive_entry_filetype(entry) == AE_IFDIR ? TarEntry::Kind::Folder : TarEntry::Kind::Other;
}

}  // namespace

TarReader::TarReader() : handle_(archive_read_new(), archive_read_free) {
  archive_read_support_filter_gzip(handle_.get());
  archive_read_support_format_tar(handle_.get());
}

Result<TarReader> TarReader::from_memory(std::string_view bytes) {
  TarReader reader;
  TRY(reader.check_opened(archive_read_open_memory(reader.handle_.get(), bytes.data(), bytes.size())));
  return reader;
}

Result<TarReader> TarReader::from_file(const Path& path) {
  TarReader reader;
  TRY(reader.check_opened(archive_read_open_filename(reader.handle_.get(), path.c_str(), block_bytes)));
  return reader;
}

Result<std::optional<TarEntry>> TarReader::next() {
  archive_entry* entry = nullptr;
  int status = archive_read_next_header(handle_.get(), &entry);
  if (status == ARCHIVE_EOF) return std::nullopt;
  // A warning says that the name does not fit the locale; its bytes are then handed over as they are.
  if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return fail(last_error());

  const char* path = archive_entry_pathname(entry);
  if (!path) return fail("an entry has no readable path");
  bytes_left_ = static_cast<uint64_t>(archive_entry_size(entry));
  return TarEntry{path, kind_of(entry), bytes_left_};
}

Result<std::string_view> TarReader::read_some() {
  const void* data = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  int status = archive_read_data_block(handle_.get(), &data, &size, &offset);
  if (status == ARCHIVE_EOF) return std::string_view();
  if (status != ARCHIVE_OK) return fail(last_error());
  // Headers can contradict each other, and callers have judged the entry by the size that they were given.
  if (size > bytes_left_) return fail("an entry is larger than its header says");
  bytes_left_ -= size;
  return std::string_view(static_cast<const char*>(data), size);
}

Result<std::string> TarReader::read_all() {
  std::string content;
  while (true) {
    auto piece = TRY(read_some());
    if (piece.empty()) return content;
    content += piece;
  }
}

Result<> TarReader::check_opened(int status) const {
  if (status != ARCHIVE_OK) return fail(last_error());
  if (archive_filter_code(handle_.get(), 0) != ARCHIVE_FILTER_GZIP) return fail("invalid gzip header");
  return {};
}

Error TarReader::last_error() const {
  const char* message = archive_error_string(handle_.get());
  return {message ? message : "the archive is damaged"};
}

}  // namespace zuvo::os
