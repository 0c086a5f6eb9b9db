// Terminal sessions as the interface sees them. Times are milliseconds since the Unix epoch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/record.h"

namespace zuvo::protocol {

// Has no members, so the tag alone tells it from the other states, and two of them are equal
// whenever they are compared.
struct PtyRunning {
  static constexpr json::Tag tag{"state", "running"};
  bool operator==(const PtyRunning&) const = default;
};

struct PtyExited {
  static constexpr json::Tag tag{"state", "exited"};
  // Empty is not the same as 0, which is itself an exit code.
  std::optional<std::int32_t> code;
  JSON_RECORD(PtyExited);
};

// The process ended after a stop was asked for.
struct PtyKilled {
  static constexpr json::Tag tag{"state", "killed"};
  bool operator==(const PtyKilled&) const = default;
};

using PtySessionStatus = std::variant<PtyRunning, PtyExited, PtyKilled>;

struct UserOwner {
  static constexpr json::Tag tag{"kind", "user"};
  bool operator==(const UserOwner&) const = default;
};

struct AgentOwner {
  static constexpr json::Tag tag{"kind", "agent"};
  // Needed for an agent's terminal, where a user's terminal has nothing more to name than its
  // kind.
  std::string run_id;
  JSON_RECORD(AgentOwner);
};

using PtySessionOwner = std::variant<UserOwner, AgentOwner>;

struct PtySessionInfo {
  std::string terminal_id;
  std::string workspace_id;
  std::string title;
  std::filesystem::path cwd;
  std::string shell;
  // Sixteen bits, so a larger count must be checked before it is stored, or 65536 would become 0.
  std::uint16_t cols = 0;
  std::uint16_t rows = 0;
  std::optional<std::uint32_t> pid;
  // A variant starts as its first alternative, so a new info counts as running until this is set.
  // Reordering PtySessionStatus would change that.
  PtySessionStatus status;
  std::int64_t created_at = 0;
  std::optional<std::string> degraded;  // names the fallback that the session runs on
  // Starts as UserOwner for the same reason, so an agent's session must have its owner set.
  PtySessionOwner owner;
  std::string label;
  std::optional<std::string> command;
  std::int64_t started_at = 0;
  std::optional<std::int32_t> exit_code;  // also set when the session was killed
  // Unsigned, unlike started_at. Convert before subtracting: with mixed signs the result is
  // unsigned, and a difference of -1 would come out as an enormous number.
  std::optional<std::uint64_t> ended_at;
  JSON_RECORD(PtySessionInfo);
};

struct TerminalCreateResult {
  std::string terminal_id;
  std::optional<std::string> degraded;
  JSON_RECORD(TerminalCreateResult);
};

struct TerminalCaptureResult {
  std::string text;
  JSON_RECORD(TerminalCaptureResult);
};

struct TerminalInfoResult {
  PtySessionInfo info;
  JSON_RECORD(TerminalInfoResult);
};

struct TerminalStopResult {
  PtySessionInfo info;
  std::optional<std::string> tree_kill_note;
  JSON_RECORD(TerminalStopResult);
};

struct TerminalCapsResult {
  std::uint64_t user = 0;
  std::uint64_t agent = 0;
  JSON_RECORD(TerminalCapsResult);
};

}  // namespace zuvo::protocol
