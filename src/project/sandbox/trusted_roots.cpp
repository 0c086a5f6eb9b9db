/*
 * Both methods put the path through the same canonical_or_same, so they agree on a root's key, and
 * do so before locking, to keep the lock short.
 */
#include "project/sandbox/trusted_roots.h"

#include "os/file_info.h"

namespace zuvo::sandbox {

bool TrustedRoots::is_untrusted(const Path& root) const {
  auto key = os::canonical_or_same(root);
  std::lock_guard lock(mutex_);
  return !roots_.contains(key);
}

void TrustedRoots::set(const Path& root, bool trusted) {
  auto key = os::canonical_or_same(root);
  std::lock_guard lock(mutex_);
  if (trusted) {
    roots_.insert(std::move(key));
  } else {
    roots_.erase(key);
  }
}

}  // namespace zuvo::sandbox
