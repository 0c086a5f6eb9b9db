// The files on disk that the interface may load, and the answers to its requests for them. The scope starts
// empty and grows by single files. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "os/path.h"

namespace zuvo::shell {

struct SchemeResponse {
  unsigned status = 200;
  std::string content_type = "text/plain";
  std::map<std::string, std::string> headers;
  std::string body;
};

class AssetScope {
 public:
  struct File {
    Path path;
    std::string content_type;
  };

  void allow(const Path& file);

  // The file that `request_path` names, when it is in scope. `request_path` is as for respond().
  std::optional<File> file_for(std::string_view request_path) const;

  // `request_path` is "/" and the percent-encoded file; `range` is the Range header, or empty.
  SchemeResponse respond(std::string_view request_path, std::string_view range) const;

 private:
  bool allows(const Path& file) const;

  mutable std::mutex mutex_;
  std::set<Path> files_;
};

}  // namespace zuvo::shell
