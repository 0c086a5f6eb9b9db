// One call of a command, as the window's bridge or the driver hands it over.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace zuvo::commands {

// The JSON text of the result, or of the error.
using Reply = std::expected<std::string, std::string>;

// Sends a frame, as JSON text, on a channel of the caller. Waits while the caller is far behind, and
// answers false once the channel is closed. It may be kept and called after the command has answered.
using FrameSender = std::function<bool(std::uint64_t channel, std::string_view frame_json)>;

struct Invocation {
  std::string command;
  std::string arguments_json;
  FrameSender send_frame;
  std::function<void(Reply)> answer;  // called exactly once, on any thread
};

}  // namespace zuvo::commands
