// The open project and its files, as the interface sees them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/record.h"

namespace zuvo::protocol {

struct WorkspaceInfo {
  std::filesystem::path path;
  std::string name;
  bool is_trusted = false;
  JSON_RECORD(WorkspaceInfo);
};

struct TreeEntry {
  std::string path;
  std::string name;
  bool is_dir = false;
  std::uint64_t depth = 0;
  JSON_RECORD(TreeEntry);
};

struct WorkspaceFileResult {
  std::string path;
  std::string content;
  bool truncated = false;
  JSON_RECORD(WorkspaceFileResult);
};

struct WorkspaceImage {
  std::string path;
  std::string mime;
  std::string base64_data;
  std::uint64_t bytes = 0;
  JSON_RECORD(WorkspaceImage);
};

struct SavedFile {
  std::string path;
  std::uint64_t bytes = 0;
  JSON_RECORD(SavedFile);
};

// A file chosen in the attachment dialog.
struct PickedFile {
  std::string name;
  std::optional<std::string> data_base64;  // absent for a file over the limit
  JSON_RECORD(PickedFile);
};

}  // namespace zuvo::protocol
