#include "app/data_folder.h"

#include "base/log.h"
#include "host/options.h"
#include "os/folder.h"
#include "os/user_folders.h"
#include "protocol/manifest.h"
#include "store/open.h"

namespace zuvo::app {
namespace {

constexpr std::string_view reset_marker = "reset-app-data";

// The lock stays too: a launch that came meanwhile would take a new one, and open the store being erased.
// A folder that cannot be listed has nothing to erase that this could reach.
Result<> erase_entries(const Path& folder, const Path& lock_file) {
  auto entries = os::list_folder(folder);
  if (!entries) return {};
  for (const auto& entry : *entries) {
    auto path = folder / entry.name;
    if (entry.name != started_processes_folder && path != lock_file) TRY(os::remove_tree(path));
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
  auto marker = folder / reset_marker;
  if (!os::name_is_taken(marker)) return false;
  // Deleting the files that another launch has open would succeed, and pull its data from under it. The
  // marker stays, so that the reset is made at a start that has the folder to itself.
  auto database = host::HostOptions{.data_folder = folder}.store_path();
  auto lock = store::store_lock(database);
  if (!lock) {
    log_line("the data folder was not reset, and will be at a later start: {}", lock.error().message());
    return false;
  }
  // A marker that stayed would erase everything again at every start. One that someone made as a folder
  // is consumed all the same.
  if (!os::remove_tree(marker)) return false;
  if (auto erased = erase_entries(folder, store::store_lock_file(database)); !erased)
    log_line("could not erase the data folder: {}", erased.error().message);
  return true;
}

}  // namespace zuvo::app
