// Reads a gzip-compressed tar archive entry by entry, with GNU long names and PAX headers resolved.
// It writes nothing and trusts nothing: judging an entry's path is up to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "os/path.h"

struct archive;

namespace zuvo::os {

struct TarEntry {
  // Links of both kinds, devices, FIFOs, sparse and contiguous files and unknown types are Other.
  enum class Kind { File, Folder, Other };

  std::string path;  // as stored
  Kind kind;
  uint64_t size;
};

class TarReader {
 public:
  // `bytes` must outlive the reader.
  static Result<TarReader> from_memory(std::string_view bytes);
  static Result<TarReader> from_file(const Path& path);
  TarReader(TarReader&&) noexcept;
  ~TarReader();

  // Passes over what is left of the current entry. Gives nothing at the end of the archive.
  Result<std::optional<TarEntry>> next();

  // The next piece of the current entry, valid until the next call; empty at its end.
  Result<std::string_view> read_some();

  // The rest of the current entry. Check its size first.
  Result<std::string> read_all();

 private:
  struct Source;

  TarReader();
  Result<> open(int status);
  Error last_error() const;

  std::unique_ptr<Source> source_;                      // the uncompressed bytes, for the tar reader
  std::unique_ptr<archive, int (*)(archive*)> handle_;  // reads the entries, and ends before `source_`
  uint64_t bytes_left_ = 0;                             // of the current entry
};

}  // namespace zuvo::os
