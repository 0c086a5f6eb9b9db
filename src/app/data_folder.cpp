#include "app/data_folder.h"

#include "base/log.h"
#include "os/folder.h"
#include "os/user_folders.h"
#include "protocol/manifest.h"

namespace zuvo::app {
namespace {

Result<> erase_entries(const Path& folder) {
  for (const auto& entry : TRY(os::list_folder(folder))) {
    if (entry.name != started_processes_folder) TRY(os::remove_tree(folder / entry.name));
  }
  return {};
}

}  // namespace

Result<Path> data_folder() {
  auto parent = os::data_folder();
  if (!parent) return fail("the data folder is unknown, because HOME is not set");
  return *parent / protocol::manifest::identifier;
}

bool app_data_reset_if_requested(const Path& folder) {
  // A marker that stayed would erase everything again at every start.
  if (!os::remove_file(folder / "reset-app-data")) return false;
  if (auto erased = erase_entries(folder); !erased)
    log_line("could not erase the data folder: {}", erased.error().message);
  return true;
}

}  // namespace zuvo::app
