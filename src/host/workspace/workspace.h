// The one project folder that is open, and which folders the user trusts. Trust belongs to a folder, open or
// not, and is looked up anew each time. Safe to call from any thread.
#pragma once

#include <mutex>

#include "host/host_result.h"
#include "project/sandbox/path_guard.h"
#include "project/sandbox/trusted_roots.h"
#include "protocol/workspace.h"
#include "store/store.h"

namespace zuvo::host {

// The same root always gives the same UUID.
std::string workspace_id(const Path& root);

class Workspace {
 public:
  // Restores the trust that the store remembers.
  explicit Workspace(store::Store& store);

  // Without a path, opens the working folder. After a failure the earlier workspace stays open.
  HostResult<protocol::WorkspaceInfo> open(const std::optional<std::string>& path);
  // Takes the root as it is, for a run that names its project.
  void follow(Path root);
  void close();

  // Each fails with NotFound when no workspace is open.
  HostResult<Path> root() const;
  HostResult<protocol::WorkspaceInfo> info() const;
  // Read-only when the workspace is not trusted.
  HostResult<sandbox::PathGuard> guard() const;
  // Fails with NotAuthorized and `refusal` when the workspace is not trusted.
  HostResult<sandbox::PathGuard> guard_for_changes(std::string_view refusal) const;

  // The root that a request names, or else the open one.
  std::optional<Path> project_root(const std::optional<std::string>& named) const;

  bool is_trusted(const Path& root) const { return !trusted_roots_->is_untrusted(root); }
  // Holds for this session even when it cannot be stored.
  HostResult<> set_trust(const Path& root, bool trusted);
  const std::shared_ptr<sandbox::TrustedRoots>& trusted_roots() const { return trusted_roots_; }

 private:
  protocol::WorkspaceInfo describe(const Path& root) const;

  store::Store& store_;
  const std::shared_ptr<sandbox::TrustedRoots> trusted_roots_ = std::make_shared<sandbox::TrustedRoots>();
  std::mutex trust_mutex_;  // keeps the set and the store in step

  mutable std::mutex mutex_;
  std::optional<Path> root_;
};

}  // namespace zuvo::host
