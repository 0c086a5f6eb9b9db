/*
 * Turns a wished-for project name into a new folder below the user's Documents. The name is
 * cleaned first, then numbered candidates are created in turn until one did not exist before.
 */
#include "host/workspace/project_folders.h"

#include "base/text.h"
#include "base/utf8.h"
#include "os/folder.h"
#include "os/user_folders.h"

namespace zuvo::host {
namespace {

constexpr int max_candidates = 1000;

std::unexpected<Error> not_created(const Path& folder, const Error& cause) {
  return fail("could not create {}: {}", utf8::lossy(folder.native()), cause.message);
}

// Replaces characters outside the kept set with "-", then trims both ends: "a/b: c." gives "a-b-
// c". From "../.." nothing is left, so it becomes "New project".
std::string project_folder_name(std::string_view wanted) {
  std::string name;
  for (char32_t character : text::chars(wanted)) {
    bool kept = text::is_alphanumeric(character) || std::u32string_view(U" -._").contains(character);
    utf8::append(name, kept ? character : U'-');
  }
  auto trimmed = text::trim(name, " -.");
  return std::string(trimmed.empty() ? "New project" : trimmed);
}

}  // namespace

Result<Path> projects_folder() {
  auto documents = os::documents_folder();
  // A plain window manager sets up no user folders.
  if (auto home = os::home_folder(); home && !documents) documents = *home / "Documents";
  if (!documents) return fail("could not find the Documents folder: unknown path");
  return *documents / "Zuvo";
}

Result<Path> reserve_folder(const Path& parent, std::string_view name, std::string_view separator) {
  if (auto created = os::create_folders(parent); !created) return not_created(parent, created.error());
  for (int number = 1; number <= max_candidates; ++number) {
    auto folder = parent / (number == 1 ? std::string(name) : fmt::format("{}{}{}", name, separator, number));
    auto created = os::create_folder(folder);
    if (created) return folder;
    // A taken name moves on to the next number, "Demo", "Demo 2" up to "Demo 1000". Other errors,
    // such as a lack of permission, would recur for every name, so they end the search.
    if (created.error().os_code != EEXIST) return not_created(folder, created.error());
  }
  return fail("could not find a free folder name");
}

Result<Path> create_project_folder(std::string_view wanted_name) {
  return reserve_folder(TRY(projects_folder()), project_folder_name(wanted_name), " ");
}

}  // namespace zuvo::host
