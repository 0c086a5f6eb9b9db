// What the file system knows about a path. Safe to call from any thread.
#pragma once

#include <chrono>
#include <cstdint>

#include "base/result.h"
#include "os/descriptor.h"
#include "os/path.h"

namespace zuvo::os {

enum class FileKind { File, Folder, Link, Other };

struct FileInfo {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;
  unsigned mode = 0;  // the permission bits
  std::chrono::system_clock::time_point modified;

  std::int64_t modified_ms() const;  // since the Unix epoch
};

Result<FileInfo> file_info(const Path& path);  // follows links
Result<FileInfo> file_info(const Descriptor& descriptor);
Result<FileInfo> link_info(const Path& path);  // describes a link itself

// These follow links, and answer false when the path cannot be examined.
bool exists(const Path& path);
bool is_file(const Path& path);
bool is_folder(const Path& path);
bool is_executable(const Path& path);  // a regular file that this user may run

bool is_link(const Path& path);

// Whether anything has this name, a dangling link included.
bool name_is_taken(const Path& path);

// The absolute path of something that exists, with every link resolved.
Result<Path> canonical(const Path& path);
Path canonical_or_same(const Path& path);

Result<Path> read_link(const Path& path);

}  // namespace zuvo::os
