// The files of the open workspace, for the tree, the editor, the viewers and the search.
#include "base/utf8.h"
#include "commands/areas.h"
#include "host/host.h"
#include "project/search/workspace_search.h"

namespace zuvo::commands {
namespace {

Outcome<std::vector<protocol::TreeEntry>> workspace_list_tree(const Call& call,
                                                              const std::optional<std::string>& sub_path,
                                                              std::optional<std::size_t> max_depth,
                                                              std::optional<bool> respect_gitignore) {
  // An absent `respect_gitignore` counts as false here, while an absent `sub_path` or `max_depth`
  // is passed on as absent for `list_tree` to interpret.
  return call.host.files.list_tree({sub_path, max_depth, respect_gitignore.value_or(false)}, call.cancel);
}

Outcome<protocol::WorkspaceFileResult> workspace_read_file(const Call& call, const std::string& path) {
  return call.host.files.read_text(path);
}

Outcome<protocol::WorkspaceImage> workspace_read_image(const Call& call, const std::string& path) {
  return call.host.files.read_image(path);
}

Outcome<std::string> workspace_media_path(const Call& call, const std::string& path) {
  // A path that is refused here ends the command, so the desktop is not asked to allow it.
  auto file = TRY(call.host.files.media_path(path));
  // The desktop is told of the file before the page learns its path, so the page can load it as
  // soon as the answer arrives.
  call.desktop.allow_asset(file);
  return utf8::lossy(file.native());
}

Outcome<protocol::WorkspaceSearchResult> workspace_search(const Call& call,
                                                          const protocol::SearchOptions& options) {
  // Without a workspace root the command answers with that error, and no search begins.
  return search::workspace_search_run(TRY(call.host.workspace.root()), options, call.cancel);
}

Outcome<> workspace_write_file(const Call& call, const std::string& path, const std::string& content) {
  return call.host.files.write_text(path, content);
}

Outcome<protocol::SavedFile> workspace_write_binary(const Call& call, const std::string& path,
                                                    const std::string& base64) {
  // The arguments are JSON text, which can't carry raw bytes, so the content comes as base64 and
  // is passed on still encoded.
  return call.host.files.write_binary(path, base64);
}

Outcome<> workspace_copy(const Call& call, const std::string& from, const std::string& to) {
  return call.host.files.copy(from, to);
}

Outcome<> workspace_rename(const Call& call, const std::string& from, const std::string& to) {
  return call.host.files.rename(from, to);
}

Outcome<> workspace_delete(const Call& call, const std::string& path) {
  return call.host.files.remove(path);
}

Outcome<> workspace_watch_files(const Call& call, const std::vector<std::string>& paths) {
  return call.host.open_files.watch(paths);
}

}  // namespace

// The names in braces are the JSON keys, given in the order of the function's parameters after
// `call`; change the two together. None of these rows is marked AtOnce, so each call gets a thread
// of its own, and a read sent right after a write may run before it. A caller that needs the order
// must wait for the first answer.
void add_file_commands(CommandTable& table) {
  table.add("workspace_copy", {"from", "to"}, workspace_copy);
  table.add("workspace_delete", {"path"}, workspace_delete);
  table.add("workspace_list_tree", {"subPath", "maxDepth", "respectGitignore"}, workspace_list_tree);
  table.add("workspace_media_path", {"path"}, workspace_media_path);
  table.add("workspace_read_file", {"path"}, workspace_read_file);
  table.add("workspace_read_image", {"path"}, workspace_read_image);
  table.add("workspace_rename", {"from", "to"}, workspace_rename);
  table.add("workspace_search", {"options"}, workspace_search);
  table.add("workspace_watch_files", {"paths"}, workspace_watch_files);
  // The key and the parameter needn't share a name: "base64Data" arrives as `base64`.
  table.add("workspace_write_binary", {"path", "base64Data"}, workspace_write_binary);
  table.add("workspace_write_file", {"path", "content"}, workspace_write_file);
}

}  // namespace zuvo::commands
