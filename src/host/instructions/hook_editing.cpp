/*
 * Reads and writes one of two hook files, which `place_of` picks by source; the project's file
 * also carries the root that it must stay within. Both operations resolve links through
 * `resolve_within` before they touch the file's text. Writing asks for more than reading: the
 * project must be trusted, and the file itself must not be a link.
 */
#include "host/instructions/hook_editing.h"

#include "base/utf8.h"
#include "os/folder.h"
#include "project/instructions/hooks/hook_selection.h"

namespace zuvo::host {
namespace {

constexpr std::size_t max_file_bytes = 64 * 1024;

struct HookFilePlace {
  Path path;
  std::optional<Path> project_root;  // which the file must not lead out of
};

HostResult<HookFilePlace> place_of(const instructions::InstructionSources& sources, std::string_view source) {
  if (source == "project") {
    auto path = instructions::hooks_file_path(sources);
    if (!path) return fail(IpcError::not_found("no project is open"));
    return HookFilePlace{*path, sources.project_root};
  }
  if (source == "user") {
    auto path = instructions::user_hooks_file_path(sources);
    if (!path) return fail(IpcError::not_found("there is no home folder for your hooks file"));
    return HookFilePlace{*path};
  }
  return fail(IpcError::not_found(fmt::format("`{}` is not a hook file source", source)));
}

HostResult<Path> resolve_within(const std::optional<Path>& project_root, const Path& path) {
  auto real = TRY(os::canonical(path));
  // Both sides are resolved, since a root that is itself reached through a link would otherwise
  // not match the file's real path. The user's file has no root, so it may lie anywhere.
  if (project_root && !os::is_within(real, TRY(os::canonical(*project_root))))
    return fail(IpcError::not_authorized("the hook file links outside the project"));
  return real;
}

}  // namespace

HostResult<protocol::HookFileContent> hooks_read_file(const instructions::InstructionSources& sources,
                                                      std::string_view source) {
  auto place = TRY(place_of(sources, source));
  protocol::HookFileContent file{.path = utf8::lossy(place.path.native())};
  if (!os::name_is_taken(place.path)) return file;

  auto real = TRY(resolve_within(place.project_root, place.path));
  // The size is looked up first, so an oversized file is refused without being read. Exactly
  // 65,536 bytes still passes.
  if (TRY(os::file_info(real)).size > max_file_bytes) return fail("the hook file is too large to edit here");
  file.content = TRY(os::read_text(real));
  return file;
}

HostResult<> hooks_write_file(const instructions::InstructionSources& sources, std::string_view source,
                              std::string_view content) {
  if (content.size() > max_file_bytes) return fail("the hook file is too large");
  auto place = TRY(place_of(sources, source));
  if (place.project_root && !sources.project_trusted)
    return fail(IpcError::not_authorized("trust this project before writing its hooks"));

  TRY(os::create_folders(place.path.parent_path()));
  // Only the folder is resolved, and the name is added afterwards: resolving the whole path would
  // follow a link at the file itself and hide it from the next check. The folder has to exist by
  // now, as a missing path cannot be resolved.
  auto target = TRY(resolve_within(place.project_root, place.path.parent_path())) / place.path.filename();
  if (os::is_link(target))
    return fail(IpcError::not_authorized("the hook file is a link; edit the real file"));
  TRY(os::replace_file(target, content));
  return {};
}

}  // namespace zuvo::host
