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

// Hands `acknowledged` each count that the caller reports of what it has finished with of a channel's frames,
// in the units that those frames define, until the channel closes. False if the caller reports nothing, and
// then the pace at which it takes frames is all there is.
using AcknowledgementListener =
    std::function<bool(std::uint64_t channel, std::function<void(std::uint64_t count)> acknowledged)>;

struct Invocation {
  std::string command;
  std::string arguments_json;
  FrameSender send_frame;
  AcknowledgementListener listen_for_acknowledgements;  // may be empty
  std::function<void(Reply)> answer;                    // called exactly once, on any thread
};

}  // namespace zuvo::commands
