// Links: os
#include "os/walk.h"

#include "base/log.h"
#include "os/folder.h"
#include "ratio.h"

using namespace zuvo;

namespace {

// 50,000 files in 2,500 folders, with an ignore file at the top and one in each of the 50 packages.
Result<> make_tree(const Path& root) {
  // rg heeds .gitignore files only inside a git repository, which it recognises by this folder.
  // Without it, rg would skip the matching that our walk is compared on.
  TRY(os::create_folder(root / ".git"));
  // The patterns mix suffixes, a character class, anchored paths, `**` and a negation. None
  // matches a package, a module or a fileN.cpp, so all 50,000 files are still listed.
  TRY(os::write_file(root / ".gitignore",
                     "*.o\n*.log\n*.py[cod]\n*~\n/build/\nnode_modules/\n.env.*\nnpm-debug.log*\n"
                     "**/generated/**\n!keep.log\ncoverage\n*.tmp\n"));
  for (int package = 0; package < 50; ++package) {
    auto package_folder = root / fmt::format("package{}", package);
    for (int module = 0; module < 50; ++module) {
      auto folder = package_folder / fmt::format("module{}", module);
      TRY(os::create_folders(folder));
      for (int file = 0; file < 20; ++file) TRY(os::write_file(folder / fmt::format("file{}.cpp", file), ""));
    }
    TRY(os::write_file(package_folder / ".gitignore", "*.cache\n/out\n"));
  }
  return {};
}

// Each call makes a visitor with a listing of its own, so visitors share no state and need no
// lock. The parallel walk is given this function itself, the sequential one a single visitor made
// by it.
os::WalkVisitor path_collector() {
  return [listing = std::string()](const os::WalkEntry& entry) mutable {
    // Collecting one path per line gives our walk a listing to build, as rg has to for its output.
    if (entry.is_file()) listing.append(entry.relative).push_back('\n');
    return os::Walk::Continue;
  };
}

}  // namespace

int main() {
  auto scratch = os::TemporaryFolder::create("zuvo-walk");
  if (!scratch || !make_tree(scratch->path())) fatal("could not make the tree");
  const auto& root = scratch->path();

  // Sending the list to /dev/null leaves out the cost of reading it back. The time still includes
  // the shell that std::system starts.
  auto ripgrep = [command = fmt::format("rg --files '{}' > /dev/null", root.string())] {
    if (std::system(command.c_str()) != 0) fatal("rg failed");
  };
  auto parallel = [&] {
    os::walk_parallel(root, {}, std::thread::hardware_concurrency(), {}, path_collector);
  };
  auto sequential = [&] { os::walk(root, {}, {}, path_collector()); };
  bench::compare("walk 50,000 files / rg --files", 1.25, parallel, ripgrep);
  bench::compare("walk 50,000 files on one thread / rg --files", 1.25, sequential, ripgrep);
}
