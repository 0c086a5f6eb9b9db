// The files of the open workspace, for the editor, the viewers and the tree. Nothing outside the root is
// reached, and nothing is changed while the workspace is not trusted. Paths are relative to the root. Safe to
// call from any thread.
#pragma once

#include "host/workspace/workspace.h"

namespace zuvo::host {

struct TreeRequest {
  std::optional<std::string> sub_path;
  std::optional<std::size_t> max_depth;  // 1 lists only the folder's own entries
  bool respect_gitignore = true;
};

class WorkspaceFiles {
 public:
  explicit WorkspaceFiles(const Workspace& workspace) : workspace_(workspace) {}

  HostResult<protocol::WorkspaceFileResult> read_text(const std::string& path) const;
  HostResult<protocol::WorkspaceImage> read_image(const std::string& path) const;
  // Where an audio or video file really is.
  HostResult<Path> media_path(const std::string& path) const;
  // Folders first, then by path. Stops at 5,000 entries.
  HostResult<std::vector<protocol::TreeEntry>> list_tree(const TreeRequest& request,
                                                         const Cancel& cancel) const;

  HostResult<> write_text(const std::string& path, std::string_view content) const;
  HostResult<protocol::SavedFile> write_binary(const std::string& path, std::string_view base64) const;
  HostResult<> copy(const std::string& from, const std::string& to) const;
  HostResult<> rename(const std::string& from, const std::string& to) const;
  HostResult<> remove(const std::string& path) const;

 private:
  // At most one byte more than `limit`, which shows that the file is longer.
  HostResult<std::string> read_past(const std::string& path, std::size_t limit) const;

  const Workspace& workspace_;
};

}  // namespace zuvo::host
