#include "host/local_models/ollama_proxy.h"

#include "os/file.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace zuvo::host {
namespace {

TEST(OllamaInstallStatus, LooksOnTheSearchPathAndInTheUsualFolders) {
  testing::TempDir home;
  testing::ScopedEnv own_home("HOME", home.path().string());
  // The machine's own program folders are always looked in.
  bool in_system_folders = os::exists("/usr/local/bin/ollama") || os::exists("/usr/bin/ollama");
  for (const auto& [search_path, placed, found] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"", "", in_system_folders},
           {"{0}/none:{0}/tools", "tools/ollama", true},
           {"{0}/tools", "tools/ollama/readme", true},
           {"", ".local/bin/ollama", true},
           {"{0}/tools", "tools/ollama-0.9", in_system_folders},
       }) {
    testing::ScopedEnv path("PATH", fmt::format(fmt::runtime(search_path), home.path().string()));
    if (!placed.empty()) home.file(placed);
    EXPECT_EQ(ollama_is_installed(), found) << search_path << " " << placed;
    if (!placed.empty()) home.remove(Path(placed).begin()->string());
  }
}

}  // namespace
}  // namespace zuvo::host
