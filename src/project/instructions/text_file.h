// Reading an instruction file without leaving the folder that it belongs to, and writing one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "os/folder.h"

namespace zuvo::instructions {

inline constexpr size_t max_text_file_bytes = 256 << 10;

struct TextFile {
  std::string text;  // at most the first max_text_file_bytes, with U+FFFD for what is not UTF-8
  uint64_t size;     // of the whole file
};

// Nothing when the path names no readable file or, once links are resolved, lies outside `root`.
std::optional<TextFile> read_text_file_within(const Path& path, const std::optional<Path>& root);

// In the byte order of the names; none when the folder cannot be listed.
std::vector<os::FolderEntry> entries_of(const Path& folder);

// Creates the missing folders above the file, and replaces a file that is there.
Result<> write_with_parents(const Path& path, std::string_view content);

// Whether both exist and, once links are resolved, are the same path.
bool same_file(const Path& one, const Path& other);

// A path as it appears in ids, listings and messages.
std::string path_text(const Path& path);

}  // namespace zuvo::instructions
