// The embedded files of the interface, and which of them answers a request. Read-only once built.
//
// The archive starts with a line for each file: path, packed size, size and, for a script, its SHA-256 in
// base64, between tabs. After an empty line follow the Brotli-packed files in that order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/result.h"

namespace zuvo::shell {

struct PageAsset {
  std::string_view path;
  std::string_view content_type;
  std::string bytes;
};

class PageAssets {
 public:
  // The archive must outlive the table.
  static Result<PageAssets> read(std::string_view archive);

  // A path that names no file is a route of the interface, and gets the page.
  Result<PageAsset> resolve(std::string_view request_path) const;

  const std::vector<std::string_view>& script_hashes() const { return script_hashes_; }

 private:
  struct Entry {
    std::string_view packed;
    std::size_t size;
  };

  std::unordered_map<std::string_view, Entry> entries_;
  std::vector<std::string_view> script_hashes_;
};

}  // namespace zuvo::shell
