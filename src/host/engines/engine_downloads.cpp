/*
 * Looks up the archive for an engine and a processor in a fixed table and joins its path to the
 * registry's address. A pair without a row gives nothing, which the installer reports as not
 * available.
 */
#include "host/engines/engine_downloads.h"

#include "base/text.h"

namespace zuvo::host {
namespace {

using enum protocol::EngineKind;

struct Archive {
  protocol::EngineKind engine;
  std::string_view architecture;
  const char* path;
  // Ends in a slash because the installer strips it from entry names as plain text: what remains,
  // such as "bin/codex", must be relative to the new folder.
  const char* folder;
  const char* entry;
  const char* sha256;
};

// A row's path, folder, entry and digest describe one archive, so a new version means changing
// them together.
constexpr Archive archives[] = {
    {Codex, "x86_64", "/@openai/codex/-/codex-0.158.0-linux-x64.tgz",
     "package/vendor/x86_64-unknown-linux-musl/", "bin/codex",
     "3fe84106aaf2fbfc13299068510d34b3d0157eeb9af4b37be8cf5416f485a6bb"},
    {Codex, "aarch64", "/@openai/codex/-/codex-0.158.0-linux-arm64.tgz",
     "package/vendor/aarch64-unknown-linux-musl/", "bin/codex",
     "f4ce42757e10140e0b2f0c916e72941c707d3e5d7d90922465df99268cf53f22"},
    {ClaudeCode, "x86_64", "/@anthropic-ai/claude-code-linux-x64/-/claude-code-linux-x64-2.1.277.tgz",
     "package/", "claude", "0ac0d7e24e12fedd6de2507dd5ed8b1d16b686ef8e58839d976e72a09b380b2e"},
    {ClaudeCode, "aarch64", "/@anthropic-ai/claude-code-linux-arm64/-/claude-code-linux-arm64-2.1.277.tgz",
     "package/", "claude", "cf2e7a4a7ca861c5a84f0a5ebd5c64aa6255896bc25408f7fb1d04855f69e30b"},
};

}  // namespace

std::optional<EngineDownload> engine_download(protocol::EngineKind engine, std::string_view architecture,
                                              std::string_view registry) {
  // Each path starts with a slash, so those at the end of the registry's address are trimmed to
  // avoid a double one.
  for (const auto& archive : archives)
    if (archive.engine == engine && archive.architecture == architecture)
      return EngineDownload{std::string(text::trim_end(registry, "/")) + archive.path, archive.folder,
                            archive.entry, archive.sha256};
  return std::nullopt;
}

}  // namespace zuvo::host
