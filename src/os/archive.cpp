#include "os/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace zuvo::os {
namespace {

constexpr size_t block_bytes = 256 << 10;
constexpr uint64_t tar_block = 512;
// Headers, long names and PAX records, and what the tar reader has read ahead of them.
constexpr size_t most_kept_bytes = 4 << 20;
constexpr int most_extension_headers = 16;

uint64_t padded(uint64_t size) {
  return (size + tar_block - 1) / tar_block * tar_block;
}

// A header's size field: octal digits between spaces and NULs, or a GNU base-256 number.
std::optional<uint64_t> size_field(std::string_view field) {
  if (static_cast<unsigned char>(field[0]) == 0x80) {
    uint64_t size = 0;
    for (char byte : field.substr(1)) {
      if (size >> 56) return std::nullopt;
      size = size << 8 | static_cast<unsigned char>(byte);
    }
    return size;
  }
  auto start = field.find_first_not_of(std::string_view(" \0", 2));
  if (start == std::string_view::npos) return 0;
  auto digits = field.substr(start);
  digits = digits.substr(0, digits.find_first_of(std::string_view(" \0", 2)));
  uint64_t size = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 8);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return size;
}

// The "size" of PAX records, each "<length> <key>=<value>\n".
std::optional<uint64_t> pax_size(std::string_view records) {
  while (!records.empty()) {
    size_t length = 0;
    auto [digits_end, error] = std::from_chars(records.data(), records.data() + records.size(), length);
    if (error != std::errc() || length == 0 || length > records.size()) return std::nullopt;
    auto record = records.substr(0, length);
    records.remove_prefix(length);
    auto key_start = static_cast<size_t>(digits_end - record.data()) + 1;
    if (key_start >= record.size() || !record.ends_with('\n')) return std::nullopt;
    auto pair = record.substr(key_start, record.size() - key_start - 1);
    if (!pair.starts_with("size=")) continue;
    uint64_t size = 0;
    auto value = pair.substr(5);
    auto [end, bad] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (bad == std::errc() && end == value.data() + value.size()) return size;
  }
  return std::nullopt;
}

// Headers that describe the next one, and that the tar reader consumes itself.
bool is_extension(char type) {
  return std::string_view("xgLKXAV").contains(type);
}

// The tar reader takes contiguous files and unknown types for regular files, and a listing of a folder's
// names for the folder, so the type flag decides. A file entry whose name ends in "/" is a folder, as every
// tar reader takes it.
TarEntry::Kind kind_of(archive_entry* entry, std::optional<char> type) {
  if (archive_entry_hardlink(entry) || archive_entry_sparse_count(entry) > 0) return TarEntry::Kind::Other;
  bool regular = !type || *type == '0' || *type == '\0';
  if (archive_entry_filetype(entry) == AE_IFDIR && (regular || *type == '5')) return TarEntry::Kind::Folder;
  return archive_entry_filetype(entry) == AE_IFREG && regular ? TarEntry::Kind::File : TarEntry::Kind::Other;
}

}  // namespace

// The uncompressed archive as it passes to the tar reader, keeping the bytes that may hold headers: all but
// the data of the entries whose extent is known.
struct TarReader::Source {
  struct Header {
    char type;
    uint64_t data_start;
    uint64_t data_size;
  };

  std::unique_ptr<archive, int (*)(archive*)> compressed{archive_read_new(), archive_read_free};
  std::string kept;
  uint64_t kept_from = 0;
  uint64_t passed = 0;
  uint64_t data_until = 0;

  static la_ssize_t read(archive* tar, void* self, const void** buffer) {
    auto& source = *static_cast<Source*>(self);
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    int status = archive_read_data_block(source.compressed.get(), &block, &size, &offset);
    if (status == ARCHIVE_EOF) return 0;
    if (status != ARCHIVE_OK) {
      const char* message = archive_error_string(source.compressed.get());
      archive_set_error(tar, EIO, "%s", message ? message : "the archive is damaged");
      return ARCHIVE_FATAL;
    }
    source.keep(static_cast<const char*>(block), size);
    *buffer = block;
    return static_cast<la_ssize_t>(size);
  }

  void keep(const char* bytes, size_t size) {
    uint64_t start = passed;
    passed += size;
    uint64_t from = std::max(start, data_until);
    if (from >= passed) return;
    if (kept_from + kept.size() != from) {
      kept.clear();
      kept_from = from;
    }
    kept.append(bytes + (from - start), passed - from);
    if (kept.size() > most_kept_bytes) {
      kept.clear();
      kept_from = passed;
    }
  }

  std::optional<std::string_view> bytes_at(uint64_t position, uint64_t count) const {
    if (position < kept_from || position - kept_from + count > kept.size()) return std::nullopt;
    return std::string_view(kept).substr(position - kept_from, count);
  }

  // The header that the entry starting at `position` ends with, after those that describe it.
  std::optional<Header> header_at(uint64_t position) const {
    std::optional<uint64_t> described_size;
    for (int header = 0; header <= most_extension_headers; ++header) {
      auto block = bytes_at(position, tar_block);
      if (!block) return std::nullopt;
      char type = (*block)[156];
      auto size = size_field(block->substr(124, 12));
      if (!size) return std::nullopt;
      if (!is_extension(type)) return Header{type, position + tar_block, described_size.value_or(*size)};
      if (type == 'x' || type == 'X') {
        auto records = bytes_at(position + tar_block, *size);
        if (!records) return std::nullopt;
        if (auto size = pax_size(*records)) described_size = size;
      }
      position += tar_block + padded(*size);
    }
    return std::nullopt;
  }

  // The entry's type flag, once it is known where its data ends; nothing when its headers are not at hand.
  std::optional<char> enter(uint64_t position) {
    auto header = header_at(position);
    if (!header) return std::nullopt;
    data_until = header->data_start + padded(header->data_size);
    auto from = std::clamp(data_until, kept_from, kept_from + kept.size());
    kept.erase(0, from - kept_from);
    kept_from = from;
    return header->type;
  }
};

TarReader::TarReader() : source_(std::make_unique<Source>()), handle_(archive_read_new(), archive_read_free) {
  archive_read_support_filter_gzip(source_->compressed.get());
  archive_read_support_format_raw(source_->compressed.get());
  archive_read_support_format_tar(handle_.get());
}

TarReader::TarReader(TarReader&&) noexcept = default;
TarReader::~TarReader() = default;

Result<TarReader> TarReader::from_memory(std::string_view bytes) {
  TarReader reader;
  TRY(reader.open(archive_read_open_memory(reader.source_->compressed.get(), bytes.data(), bytes.size())));
  return reader;
}

Result<TarReader> TarReader::from_file(const Path& path) {
  TarReader reader;
  TRY(reader.open(archive_read_open_filename(reader.source_->compressed.get(), path.c_str(), block_bytes)));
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
  auto type = source_->enter(static_cast<uint64_t>(archive_read_header_position(handle_.get())));
  return TarEntry{path, kind_of(entry, type), bytes_left_};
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

Result<> TarReader::open(int status) {
  auto* compressed = source_->compressed.get();
  auto failure = [&] {
    const char* message = archive_error_string(compressed);
    return Error{message ? message : "the archive is damaged"};
  };
  if (status != ARCHIVE_OK) return fail(failure());
  if (archive_filter_code(compressed, 0) != ARCHIVE_FILTER_GZIP) return fail("invalid gzip header");
  archive_entry* whole = nullptr;
  if (archive_read_next_header(compressed, &whole) != ARCHIVE_OK) return fail(failure());
  if (archive_read_open(handle_.get(), source_.get(), nullptr, &Source::read, nullptr) != ARCHIVE_OK)
    return fail(last_error());
  return {};
}

Error TarReader::last_error() const {
  const char* message = archive_error_string(handle_.get());
  return {message ? message : "the archive is damaged"};
}

}  // namespace zuvo::os
