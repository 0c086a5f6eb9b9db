// What a terminal's channel carries to the interface: output, and then how the process ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/record.h"

namespace zuvo::protocol {

struct DataFrame {
  static constexpr json::Tag tag{"type", "data", "payload"};
  std::uint64_t seq = 0;  // live: the frame's number, from 1; replayed: the position of its first byte
  std::uint64_t dropped_before = 0;  // bytes that this viewer missed just before
  std::string bytes;                 // raw, and may end inside a character
  // The terminal was interrupted before these bytes, and its earlier output is void as the kernel's queue
  // is: what the viewer still holds of it undrawn is best dropped, and counted as dropped.
  bool interrupted = false;
  JSON_RECORD(DataFrame);
};

struct ExitedFrame {
  static constexpr json::Tag tag{"type", "exited", "payload"};
  std::optional<std::int32_t> code;
  JSON_RECORD(ExitedFrame);
};

struct KilledFrame {
  static constexpr json::Tag tag{"type", "killed"};
  bool operator==(const KilledFrame&) const = default;
};

struct DegradedFrame {
  static constexpr json::Tag tag{"type", "degraded", "payload"};
  std::string reason;
  std::string detail;
  JSON_RECORD(DegradedFrame);
};

using ChannelFrame = std::variant<DataFrame, ExitedFrame, KilledFrame, DegradedFrame>;

}  // namespace zuvo::protocol
