// Scratch folders for tests, removed when the test ends. A verb that fails, fails the test.
//
//   auto project = TempProject().file("src/a.txt", "one").link("out", "/etc");
//   EXPECT_EQ(project.read("src/a.txt"), "one");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "os/folder.h"

namespace zuvo::testing {

// Copies share the folder, which goes with the last of them.
class TempDir {
 public:
  TempDir() : TempDir("files") {}

  const Path& path() const { return path_; }  // canonical
  Path operator/(const Path& relative) const { return path_ / relative; }

  // Each of these creates the missing parent folders.
  const TempDir& file(const Path& relative, std::string_view content = "") const;
  const TempDir& folder(const Path& relative) const;
  const TempDir& link(const Path& relative, const Path& target) const;
  const TempDir& script(const Path& relative, std::string_view body) const;  // an executable /bin/sh script

  // A folder beside this one, whose name is this one's followed by `suffix`.
  const TempDir& sibling(std::string_view suffix) const;

  const TempDir& remove(const Path& relative) const;

  std::string read(const Path& relative) const;
  bool has(const Path& relative) const;  // a dangling link counts

  // The relative paths of everything but folders, sorted.
  std::vector<std::string> files() const;

 protected:
  explicit TempDir(std::string_view name);

 private:
  std::shared_ptr<os::TemporaryFolder> parent_;
  Path path_;
};

// A scratch folder named "project", alone in its parent.
class TempProject : public TempDir {
 public:
  TempProject() : TempDir("project") {}
};

}  // namespace zuvo::testing
