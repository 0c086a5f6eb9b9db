/*
 * Reads, lists and changes files of the open workspace on behalf of the page. Paths go through a
 * guard taken afresh from the workspace for each call, and the guard's refusals become "not
 * authorized" errors. Calls that change files ask for a guard that requires trust, while reading
 * and listing also work in an untrusted project.
 */
#include "host/workspace/workspace_files.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/utf8.h"
#include "os/walk.h"
#include "protocol/file_names.h"

namespace zuvo::host {
namespace {

// Longer text is cut when read but refused when written. Images and binary files over their limits
// are refused.
constexpr std::size_t max_text_bytes = 512 * 1024;
constexpr std::size_t max_image_bytes = 8 * 1024 * 1024;
constexpr std::size_t max_binary_bytes = 16 * 1024 * 1024;
constexpr std::size_t max_tree_entries = 5000;

constexpr std::string_view not_trusted = "This project is not trusted yet, so files in it can only be read.";

template <class T>
HostResult<T> guarded(sandbox::Guarded<T> result) {
  return map_error(std::move(result), [](const sandbox::PathGuardError& error) {
    return IpcError::not_authorized(error.message);
  });
}

// The path is relative to the workspace root, not to the listed folder. Depth is its number of
// slashes, so "a.txt" has 0 and "src/x/a.cpp" has 2.
protocol::TreeEntry tree_entry(const os::WalkEntry& entry, const Path& root) {
  auto path = Path(entry.path).lexically_relative(root).string();
  return {
      .path = utf8::lossy(path),
      .name = utf8::lossy(entry.name),
      .is_dir = entry.is_folder(),
      .depth = static_cast<std::uint64_t>(std::ranges::count(path, '/')),
  };
}

}  // namespace

// Asks for one byte more than the limit, which lets the caller tell a file of exactly that size
// from a longer one.
HostResult<std::string> WorkspaceFiles::read_past(const std::string& path, std::size_t limit) const {
  auto file = TRY(guarded(TRY(workspace_.guard()).open(path)));
  return with_prefix(fmt::format("failed to read {}: ", path), file.read_all(limit + 1));
}

HostResult<protocol::WorkspaceFileResult> WorkspaceFiles::read_text(const std::string& path) const {
  auto content = TRY(read_past(path, max_text_bytes));
  bool truncated = content.size() > max_text_bytes;
  if (truncated) {
    content.resize(max_text_bytes);
    // The cut may fall inside a character. If a three-byte one begins at the last kept byte, that
    // byte goes too, leaving 524287; otherwise the test below would refuse valid text.
    content.resize(content.size() - utf8::incomplete_tail(content));
  }
  if (!utf8::is_valid(content)) return fail("{} is not UTF-8 text", path);
  return protocol::WorkspaceFileResult{path, std::move(content), truncated};
}

HostResult<protocol::WorkspaceImage> WorkspaceFiles::read_image(const std::string& path) const {
  // The type is judged by the name alone, before anything is read.
  auto mime = protocol::image_mime_for_path(path);
  if (!mime) return fail("{} is not an image the viewer can show", path);
  auto bytes = TRY(read_past(path, max_image_bytes));
  if (bytes.size() > max_image_bytes) return fail("{} is too large to preview", path);
  return protocol::WorkspaceImage{path, std::string(*mime), base64_encode(bytes), bytes.size()};
}

HostResult<Path> WorkspaceFiles::media_path(const std::string& path) const {
  if (!protocol::media_kind_for_path(path)) return fail("{} is not audio or video the viewer can play", path);
  auto guard = TRY(workspace_.guard());
  // Opened just to have the guard's rules applied; the file itself is not used. The path is then
  // resolved through links and must still lie within the resolved root.
  TRY(guarded(guard.open(path)));
  auto root = TRY(os::canonical(guard.root));
  auto file = TRY(with_prefix(fmt::format("failed to find {}: ", path), os::canonical(root / path)));
  if (!os::is_within(file, root)) return fail(IpcError::not_authorized(path + " is outside the workspace"));
  return file;
}

HostResult<std::vector<protocol::TreeEntry>> WorkspaceFiles::list_tree(const TreeRequest& request,
                                                                       const Cancel& cancel) const {
  auto listed = TRY(guarded(TRY(workspace_.guard()).folder(request.sub_path.value_or("."))));
  os::WalkOptions options{
      .include_hidden = true,
      .use_git_rules = request.respect_gitignore,
      .max_depth = request.max_depth,
      .filter = [](const os::WalkEntry& entry) { return protocol::workspace_walk_filter(entry.name); },
  };
  std::vector<protocol::TreeEntry> entries;
  // Stops at 5000 entries, before sorting, so in a larger tree the order of the walk decides which
  // entries are listed.
  os::walk(listed.folder, options, cancel, [&](const os::WalkEntry& entry) {
    entries.push_back(tree_entry(entry, listed.root));
    return entries.size() < max_tree_entries ? os::Walk::Continue : os::Walk::Stop;
  });
  // Puts folders first and sorts by path within each kind, so "src" comes before "a.txt".
  std::ranges::sort(entries, [](const auto& left, const auto& right) {
    return left.is_dir != right.is_dir ? left.is_dir : left.path < right.path;
  });
  return entries;
}

// Trust is tested before size, so an untrusted project gets that refusal even for a text that is
// too long.
HostResult<> WorkspaceFiles::write_text(const std::string& path, std::string_view content) const {
  auto guard = TRY(workspace_.guard_for_changes(not_trusted));
  if (content.size() > max_text_bytes) return fail("That file is too large to save from here.");
  return guarded(guard.write(path, content));
}

HostResult<protocol::SavedFile> WorkspaceFiles::write_binary(const std::string& path,
                                                             std::string_view base64) const {
  auto bytes = TRY(with_prefix("invalid base64 payload: ", base64_decode(base64)));
  // Counts the decoded bytes, not the base64 text, which is about a third longer.
  if (bytes.size() > max_binary_bytes)
    return fail("file is {} bytes, over the {} byte limit", bytes.size(), max_binary_bytes);
  auto guard = TRY(
      workspace_.guard_for_changes("This workspace is untrusted and runs read-only: no files are written."));
  TRY(guarded(guard.write(path, bytes)));
  return protocol::SavedFile{path, bytes.size()};
}

HostResult<> WorkspaceFiles::copy(const std::string& from, const std::string& to) const {
  return guarded(TRY(workspace_.guard_for_changes(not_trusted)).copy(from, to));
}

// Both names go through the guard, so the target is held to its rules as well as the source.
HostResult<> WorkspaceFiles::rename(const std::string& from, const std::string& to) const {
  return guarded(TRY(workspace_.guard_for_changes(not_trusted)).move(from, to));
}

HostResult<> WorkspaceFiles::remove(const std::string& path) const {
  return guarded(TRY(workspace_.guard_for_changes(not_trusted)).remove(path));
}

}  // namespace zuvo::host
