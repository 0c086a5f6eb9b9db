#include "host/local_models/ollama_proxy.h"

#include "os/file_info.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zuvo::host {
namespace {

TEST(OllamaInstallStatus, LooksOnTheSearchPathAndInTheUsualFolders) {
  testing::TempDir home;
  testing::ScopedEnv own_home("HOME", home.path().string());
  // The machine's own program folders are always looked in.
  bool in_system_folders = os::is_executable("/usr/local/bin/ollama") || os::is_executable("/usr/bin/ollama");
  // Only a program counts: a folder or a plain file of that name is not one.
  for (const auto& [search_path, placed, found] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"", "", in_system_folders},
           {"{0}/none:{0}/tools", "tools/ollama", true},
           {"{0}/tools", "tools/ollama/readme", in_system_folders},
           {"", ".local/bin/ollama", true},
           {"{0}/tools", "tools/ollama-0.9", in_system_folders},
       }) {
    testing::ScopedEnv path("PATH", fmt::format(fmt::runtime(search_path), home.path().string()));
    if (!placed.empty()) home.script(placed, "exit 0");
    EXPECT_EQ(ollama_is_installed(), found) << search_path << " " << placed;
    if (!placed.empty()) home.remove(Path(placed).begin()->string());
  }
  // Nor does one found through a relative entry, which names a different folder from each place.
  home.script("tools/ollama", "exit 0");
  testing::ScopedEnv relative("PATH", std::filesystem::relative(home / "tools").string());
  EXPECT_EQ(ollama_is_installed(), in_system_folders);
  home.remove("tools");
  testing::ScopedEnv path("PATH", (home / "tools").string());
  home.file("tools/ollama", "not a program");
  EXPECT_EQ(ollama_is_installed(), in_system_folders);
}

}  // namespace
}  // namespace zuvo::host
