/*
 * Holds the open root and the set of trusted folders, each with its own mutex. Opening a folder
 * resolves it and stores it as the root; guards are then built from a copy of that root with the
 * trust of the moment, so a guard in use does not notice a later close() or change of trust.
 */
#include "host/workspace/workspace.h"

#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"
#include "os/user_folders.h"
#include "protocol/file_names.h"

namespace zuvo::host {

// Derived from the path's text, so two spellings of one folder give two ids unless the path is
// resolved first.
std::string workspace_id(const Path& root) {
  return uuid_v5(uuid_namespace_url, utf8::lossy(root.native()));
}

// When the query fails, no folder is marked as trusted and construction still succeeds.
Workspace::Workspace(store::Store& store) : store_(store) {
  auto rows = store_.query("SELECT path FROM workspaces WHERE trust_state = 'trusted'");
  for (const auto& row : rows.value_or(store::Rows()))
    if (auto path = row.text(0)) trusted_roots_->set(*path, true);
}

HostResult<protocol::WorkspaceInfo> Workspace::open(const std::optional<std::string>& path) {
  Path folder = path ? Path(*path) : os::working_folder().value_or(".");
  if (!os::is_folder(folder)) {
    return fail(
        IpcError::not_found(folder.string() + " is no longer on disk — reopen the folder to continue."));
  }
  // Runs after the folder test, so a missing folder leaves the earlier root in place.
  auto root = os::canonical_or_same(folder);
  follow(root);
  return describe(root);
}

void Workspace::follow(Path root) {
  std::lock_guard lock(mutex_);
  root_ = std::move(root);
}

void Workspace::close() {
  std::lock_guard lock(mutex_);
  root_.reset();
}

HostResult<Path> Workspace::root() const {
  std::lock_guard lock(mutex_);
  if (!root_) return fail(IpcError::not_found("No workspace open"));
  return *root_;
}

HostResult<protocol::WorkspaceInfo> Workspace::info() const {
  return describe(TRY(root()));
}

HostResult<sandbox::PathGuard> Workspace::guard() const {
  auto open_root = TRY(root());
  return sandbox::PathGuard{
      .root = open_root, .workspace_id = workspace_id(open_root), .read_only = !is_trusted(open_root)};
}

HostResult<sandbox::PathGuard> Workspace::guard_for_changes(std::string_view refusal) const {
  auto open_guard = TRY(guard());
  if (open_guard.read_only) return fail(IpcError::not_authorized(std::string(refusal)));
  return open_guard;
}

// A blank name counts as none. Without an open workspace the result is then empty.
std::optional<Path> Workspace::project_root(const std::optional<std::string>& named) const {
  if (named && !text::is_blank(*named)) return text::trim(*named);
  std::lock_guard lock(mutex_);
  return root_;
}

// The set changes before the store is written, so the choice holds even if writing fails. One lock
// spans both, or two calls at once could leave them with different answers. For a path already
// stored, the row keeps its id and name, and only its trust and time change.
HostResult<> Workspace::set_trust(const Path& root, bool trusted) {
  std::lock_guard lock(trust_mutex_);
  trusted_roots_->set(root, trusted);
  auto folder = os::canonical_or_same(root);
  auto stored = store_.execute(
      "INSERT INTO workspaces (id, path, name, trust_state)\n"
      "                 VALUES (?1, ?2, ?3, ?4)\n"
      "                 ON CONFLICT(path) DO UPDATE SET\n"
      "                     trust_state = excluded.trust_state,\n"
      "                     updated_at = datetime('now')",
      {workspace_id(folder), utf8::lossy(folder.native()), protocol::workspace_display_name(folder),
       trusted ? "trusted" : "untrusted"});
  if (!stored) return fail("failed to persist workspace trust: {}", stored.error().message());
  return {};
}

protocol::WorkspaceInfo Workspace::describe(const Path& root) const {
  return {root, protocol::workspace_display_name(root), is_trusted(root)};
}

}  // namespace zuvo::host
