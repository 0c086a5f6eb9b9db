/*
 * Puts a new folder in place by renaming, with the old one set aside first and renamed back if the
 * second rename fails.
 */
#include "project/instructions/folder_swap.h"

#include "os/folder.h"

namespace zuvo::instructions {

Result<> swap_folder_in(const Path& incoming, const Path& target) {
  auto previous = Path(target).replace_extension("previous");
  TRY(dir_remove_all(previous));
  if (os::name_is_taken(target)) TRY(os::rename(target, previous));

  auto moved = os::rename(incoming, target);
  // The result of this tidying is dropped, so the caller learns only whether the move itself
  // worked.
  std::ignore = moved ? dir_remove_all(previous) : os::rename(previous, target);
  return moved;
}

Result<> dir_remove_all(const Path& folder) {
  if (!os::name_is_taken(folder)) return {};
  return os::remove_tree(folder);
}

}  // namespace zuvo::instructions
