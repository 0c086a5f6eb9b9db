// What each engine offers, and the installation of the external ones.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/record.h"

namespace zuvo::protocol {

// Covers fewer engines than EngineCapabilitiesResult, which also has brisel. The spelling differs
// as well: "claude-code" here, but the key "claudeAgent" there.
enum class EngineKind { Codex, ClaudeCode };
JSON_ENUM(EngineKind, {Codex, "codex"}, {ClaudeCode, "claude-code"});

struct InstallDownloading {
  // The tag names no content key, unlike those of the events, so the fields of a phase lie beside
  // "phase" and not in an object below it.
  static constexpr json::Tag tag{"phase", "downloading"};
  std::uint64_t received = 0;
  // Unset when the size is not known, so check it, and that it is not 0, before working out a
  // percentage.
  std::optional<std::uint64_t> total;
  JSON_RECORD(InstallDownloading);
};

// Carries nothing but its tag. It has no JSON_RECORD and so declares its own equality, which
// InstallPhase needs from every alternative before two phases can be compared.
struct InstallVerifying {
  static constexpr json::Tag tag{"phase", "verifying"};
  bool operator==(const InstallVerifying&) const = default;
};

// Has no data either and differs from InstallVerifying only by its type and tag.
struct InstallInstalling {
  static constexpr json::Tag tag{"phase", "installing"};
  bool operator==(const InstallInstalling&) const = default;
};

struct InstallDone {
  static constexpr json::Tag tag{"phase", "done"};
  std::filesystem::path binary;
  JSON_RECORD(InstallDone);
};

struct InstallFailed {
  static constexpr json::Tag tag{"phase", "failed"};
  std::string message;
  JSON_RECORD(InstallFailed);
};

using InstallPhase =
    std::variant<InstallDownloading, InstallVerifying, InstallInstalling, InstallDone, InstallFailed>;

struct EngineInstallProgress {
  EngineKind engine = EngineKind::Codex;
  // Starts as the variant's first alternative, InstallDownloading with 0 received, so a progress
  // whose phase is never set reads as a download that has just begun.
  InstallPhase phase;
  JSON_RECORD(EngineInstallProgress);
};

struct EngineStatusResult {
  bool available = false;
  JSON_RECORD(EngineStatusResult);
};

// Each reason is a sentence that tells the user why the option does not apply.
struct EngineCapabilities {
  // The flags start false, so an option counts as not offered until code turns it on.
  bool effort = false;
  std::optional<std::string> effort_ceiling;
  std::optional<std::string> effort_reason;
  bool fast = false;
  std::optional<std::string> fast_reason;
  bool background_agents = false;
  std::optional<std::string> background_agents_reason;
  JSON_RECORD(EngineCapabilities);
};

struct EngineCapabilitiesResult {
  EngineCapabilities brisel;
  EngineCapabilities claude_agent;
  EngineCapabilities codex;
  JSON_RECORD(EngineCapabilitiesResult);
};

}  // namespace zuvo::protocol
