/*
 * Builds and inspects a scratch tree for a test, with paths taken relative to path_. The verbs
 * return the object itself, so calls can be chained, and report errors through expect_done(),
 * which marks the test as failed but lets it run on.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace zuvo::testing {
namespace {

void expect_done(const Result<>& result, const Path& path) {
  if (!result) ADD_FAILURE() << path << ": " << result.error().message;
}

// Descends with the root unchanged and the relative path growing, so the names come out relative
// to the root. A folder that cannot be listed adds nothing.
void collect_files(const Path& root, const Path& relative, std::vector<std::string>& files) {
  for (const auto& entry : os::list_folder(root / relative).value_or(std::vector<os::FolderEntry>())) {
    if (entry.kind == os::FileKind::Folder) {
      collect_files(root, relative / entry.name, files);
    } else {
      files.push_back(relative / entry.name);
    }
  }
}

}  // namespace

// The named folder lies one level below the temporary one, which leaves room for siblings that are
// removed along with it.
TempDir::TempDir(std::string_view name)
    : parent_(std::make_shared<os::TemporaryFolder>(os::TemporaryFolder::create("zuvo-").value())),
      path_(parent_->path() / name) {
  expect_done(os::create_folder(path_), path_);
}

const TempDir& TempDir::file(const Path& relative, std::string_view content) const {
  folder(relative.parent_path());
  expect_done(os::write_file(path_ / relative, content), relative);
  return *this;
}

const TempDir& TempDir::folder(const Path& relative) const {
  expect_done(os::create_folders(path_ / relative), relative);
  return *this;
}

const TempDir& TempDir::link(const Path& relative, const Path& target) const {
  folder(relative.parent_path());
  expect_done(os::create_link(path_ / relative, target), relative);
  return *this;
}

const TempDir& TempDir::script(const Path& relative, std::string_view body) const {
  file(relative, fmt::format("#!/bin/sh\n{}\n", body));
  expect_done(os::set_mode(path_ / relative, 0755), relative);
  return *this;
}

const TempDir& TempDir::sibling(std::string_view suffix) const {
  // path_ is absolute, and joining an absolute path replaces the left side. So "/tmp/x/project"
  // with "-old" gives "/tmp/x/project-old", not a folder inside the project.
  return folder(fmt::format("{}{}", path_.native(), suffix));
}

const TempDir& TempDir::remove(const Path& relative) const {
  expect_done(os::remove_tree(path_ / relative), relative);
  return *this;
}

std::string TempDir::read(const Path& relative) const {
  auto bytes = os::read_bytes(path_ / relative);
  // A failed read fails the test and gives an empty string.
  if (!bytes) expect_done(fail(bytes.error()), relative);
  return bytes.value_or("");
}

bool TempDir::has(const Path& relative) const {
  return os::name_is_taken(path_ / relative);
}

std::vector<std::string> TempDir::files() const {
  std::vector<std::string> files;
  collect_files(path_, {}, files);
  std::ranges::sort(files);
  return files;
}

}  // namespace zuvo::testing
