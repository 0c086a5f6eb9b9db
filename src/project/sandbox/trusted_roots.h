// The workspace roots that the user trusts. Trust is exact: it does not reach a folder inside a trusted
// one. The database is the lasting record; this set serves the whole application, from any thread.
#pragma once

#include <mutex>
#include <set>

#include "os/path.h"

namespace zuvo::sandbox {

class TrustedRoots {
 public:
  bool is_untrusted(const Path& root) const;
  void set(const Path& root, bool trusted);

 private:
  mutable std::mutex mutex_;
  std::set<Path> roots_;
};

}  // namespace zuvo::sandbox
