// No path leads out of a project that is full of links. Nothing is written, in case one does.
#include "project/sandbox/path_guard.h"

#include "fuzz/fuzzer.h"
#include "os/folder.h"

namespace zuvo {
namespace {

os::TemporaryFolder project_beside_a_secret() {
  auto scratch = os::TemporaryFolder::create("zuvo-fuzz").value();
  auto root = scratch.path() / "p";
  REQUIRE(os::create_folders(root / "d/e"));
  REQUIRE(os::write_file(root / "d/f", "inside"));
  REQUIRE(os::write_file(scratch.path() / "s", "secret"));
  // From p, "up" and "out" lead outside, "gone" has no target and "loop" leads to itself. "d/top"
  // climbs only from d to p, so it stays inside.
  constexpr std::pair<std::string_view, std::string_view> links[] = {{"in", "d/e"},    {"up", ".."},
                                                                     {"out", "../s"},  {"gone", "../nothing"},
                                                                     {"loop", "loop"}, {"d/top", ".."}};
  for (auto [name, target] : links) REQUIRE(os::create_link(root / name, target));
  return scratch;
}

bool is_below(const Path& path, const Path& root) {
  // The added slash keeps a sibling such as /x/p2 from passing as below /x/p, while the root
  // itself still counts.
  return (path / "").native().starts_with((root / "").native());
}

}  // namespace

void fuzz(std::string_view bytes) {
  // Built once and shared by all inputs, which works because the checks only read.
  static const auto scratch = project_beside_a_secret();
  sandbox::PathGuard guard{.root = scratch.path() / "p"};
  // The same bytes are tried as a relative path and behind the root.
  for (const Path& path : {Path(bytes), Path(fmt::format("{}/{}", guard.root.native(), bytes))}) {
    if (auto resolved = guard.resolve(path)) {
      std::error_code failure;
      auto real = std::filesystem::weakly_canonical(*resolved, failure);
      REQUIRE(failure || is_below(real, guard.root));
      REQUIRE(!std::filesystem::is_symlink(*resolved, failure));
    }
    // d/f is the one file inside, so any other content, the secret above all, means that the guard
    // was passed.
    if (auto file = guard.open(path)) REQUIRE(file->read_all().value_or("") == "inside");
    if (auto folder = guard.folder(path)) REQUIRE(is_below(folder->folder, guard.root));
  }
}

}  // namespace zuvo
