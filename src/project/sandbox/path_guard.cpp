/*
 * Keeps file operations inside a workspace by turning each path into its canonical form and
 * comparing that with the canonical root. resolve() follows links to the end and serves reading,
 * writing and the source of a copy. Moves, removals and destinations go through resolve_entry(),
 * which leaves a link in the last place alone. The methods that change something first ask
 * require_trust(), so a read-only guard refuses them before any path is looked at. open() alone
 * may also reach into a second folder, the one for spilled output.
 */
#include "project/sandbox/path_guard.h"

#include <cerrno>

#include "os/folder.h"

namespace zuvo::sandbox {
namespace {

constexpr int most_links_followed = 40;

auto refuse(std::string_view reason) {
  return fail(PathGuardError::invalid(reason));
}

// "a/b/" and "a/b/." both name b.
Path without_idle_ending(Path path) {
  // A bare root has no file name either; has_relative_path() ends the loop there.
  while (path.has_relative_path() && (!path.has_filename() || path.filename() == "."))
    path = path.parent_path();
  return path;
}

// Resolves the part of an absolute path that exists and appends the rest. A dangling link is followed like
// any other, since whoever creates a file through it would follow it.
Guarded<Path> canonical_as_far_as_it_exists(Path path) {
  std::vector<Path> missing;
  int links_followed = 0;
  // Walks up until something exists. If only /w exists, /w/a/b collects b and then a, and the loop
  // at the end appends them in reverse.
  while (!os::exists(path)) {
    path = without_idle_ending(path);
    if (os::exists(path)) break;
    if (os::is_link(path)) {
      // Links that point at each other never resolve; the count ends the walk with ELOOP.
      if (++links_followed > most_links_followed) return fail(Error::from_errno(ELOOP));
      // A relative target is read from the link's own folder, while an absolute one replaces the
      // whole left side.
      path = path.parent_path() / TRY(os::read_link(path));
      continue;
    }
    // A ".." behind a missing folder cannot be resolved, and appending it as a name would leave a
    // result that is not canonical.
    if (!path.has_filename() || path.filename() == "..") return refuse("Path has no file name");
    missing.push_back(path.filename());
    path = path.parent_path();
  }
  auto resolved = TRY(os::canonical(path));
  for (auto name = missing.rbegin(); name != missing.rend(); ++name) resolved /= *name;
  return resolved;
}

// Like PathGuard::resolve, but a link in the last place stands for itself.
Guarded<Path> resolve_entry(const PathGuard& guard, const Path& path) {
  auto entry = without_idle_ending(TRY(os::canonical(guard.root)) / path);
  // The root itself may be given as a link. It is resolved fully, so that spare_root() still
  // recognises it.
  if (!os::is_link(entry) || entry == without_idle_ending(guard.root)) return guard.resolve(path);
  // Only the parent has to lie inside the workspace. A link that points elsewhere can thus be
  // moved or removed without touching its target.
  return TRY(guard.resolve(entry.parent_path())) / entry.filename();
}

Guarded<> require_trust(const PathGuard& guard) {
  if (guard.read_only) return fail(PathGuardError::untrusted());
  return {};
}

// Expects a resolved path: the comparison is with the canonical root, so another spelling of it
// would not match.
Guarded<> spare_root(const PathGuard& guard, const Path& resolved) {
  if (resolved == TRY(os::canonical(guard.root))) return refuse("Cannot change the workspace root");
  return {};
}

// Where a copy or a move of `source` may go.
Guarded<Path> free_destination(const PathGuard& guard, const Path& source, const Path& to) {
  auto destination = TRY(resolve_entry(guard, to));
  TRY(spare_root(guard, source));
  if (!os::name_is_taken(source)) return refuse("Nothing at that path");
  if (os::name_is_taken(destination)) return refuse("Something with that name already exists");
  if (!os::is_folder(destination.parent_path())) return refuse("The destination folder does not exist");
  return destination;
}

// Nothing when the path is not one of the folder's, and so is the workspace's to judge.
Guarded<std::optional<Path>> resolve_spilled(const Path& path, const Path& spill_folder) {
  // Not wrapped in TRY, since a missing spill folder is no error here: the path then falls to the
  // workspace rules.
  auto folder = os::canonical(spill_folder);
  // The folder may be named as configured or by its canonical path; both spellings count.
  bool is_spilled = os::is_within(path, spill_folder) || (folder && os::is_within(path, *folder));
  if (!path.is_absolute() || !is_spilled) return std::nullopt;
  if (os::has_parent_component(path)) return fail(PathGuardError::escaped());

  auto file = os::canonical(path);
  if (!file || !folder) return std::nullopt;
  // Checked again after links are resolved, because a link inside the folder may lead out of it.
  if (!os::is_within(*file, *folder) || *file == *folder) return fail(PathGuardError::escaped());
  if (!os::is_file(*file)) return refuse("Not a file");
  return *file;
}

}  // namespace

PathGuardError::PathGuardError(const Error& cause)
    : kind(Kind::Io), message("IO Error: " + cause.message), os_code(cause.os_code) {}

PathGuardError PathGuardError::invalid(std::string_view reason) {
  return {Kind::Message, fmt::format("Invalid path: {}", reason)};
}

PathGuardError PathGuardError::escaped() {
  return {Kind::Escaped, "Path escaped workspace root"};
}

PathGuardError PathGuardError::untrusted() {
  return {Kind::Untrusted, "Workspace is untrusted and operation requires write access"};
}

Guarded<Path> PathGuard::resolve(const Path& path) const {
  // System calls end a name at the first NUL, so the path checked and the path used could differ.
  if (path.native().contains('\0')) return refuse("Path contains NUL byte");
  auto canonical_root = TRY(os::canonical(root));
  // An absolute path replaces the root in this join. One inside the workspace is therefore
  // accepted, and any other fails the next check.
  auto resolved = TRY(canonical_as_far_as_it_exists(canonical_root / path));
  if (!os::is_within(resolved, canonical_root)) return fail(PathGuardError::escaped());
  return resolved;
}

Guarded<os::File> PathGuard::open(const Path& path) const {
  // The spill folder is asked first; without a match there the path has to pass resolve() like any
  // other.
  auto spilled = spill_read_scope ? TRY(resolve_spilled(path, *spill_read_scope)) : std::nullopt;
  auto file = spilled ? *spilled : TRY(resolve(path));
  return os::File::open(file);
}

Guarded<GuardedFolder> PathGuard::folder(const Path& path) const {
  auto resolved = TRY(resolve(path));
  if (!os::is_folder(resolved)) return refuse("Not a directory");
  auto canonical_root = TRY(os::canonical(root));
  return GuardedFolder{std::move(resolved), std::move(canonical_root)};
}

Guarded<> PathGuard::write(const Path& path, std::string_view bytes) const {
  TRY(require_trust(*this));
  auto target = TRY(resolve(path));
  if (target == target.root_path()) return refuse("No parent directory");
  // Refused now, because the temporary file beside the root would lie outside it.
  if (os::is_folder(target)) return fail(Error::from_errno(EISDIR));
  // Runs only after resolve() has placed the target inside the root, so missing parents are not
  // created outside it.
  TRY(os::create_folders(target.parent_path()));
  return os::replace_file(target, bytes);
}

Guarded<> PathGuard::copy(const Path& from, const Path& to) const {
  TRY(require_trust(*this));
  // A link given as the source is followed, so what it names is copied; move() takes the link
  // itself.
  auto source = TRY(resolve(from));
  auto destination = TRY(free_destination(*this, source, to));
  // A copy placed under its own source would become part of the tree being copied.
  if (os::is_within(destination, source)) return refuse("Cannot copy a folder into itself");
  return os::copy_tree(source, destination);
}

Guarded<> PathGuard::move(const Path& from, const Path& to) const {
  TRY(require_trust(*this));
  auto source = TRY(resolve_entry(*this, from));
  auto destination = TRY(free_destination(*this, source, to));
  if (os::is_within(destination, source)) return refuse("Cannot move a folder into itself");
  return os::rename_new(source, destination);
}

Guarded<> PathGuard::remove(const Path& path) const {
  TRY(require_trust(*this));
  auto entry = TRY(resolve_entry(*this, path));
  // Has to stand before the removal, since "." and similar paths resolve to the root.
  TRY(spare_root(*this, entry));
  return os::remove_tree(entry);
}

}  // namespace zuvo::sandbox
