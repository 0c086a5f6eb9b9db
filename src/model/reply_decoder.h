// Turns the body of one vendor's reply into events. It does no input or output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/stream_event.h"
#include "net/http_client.h"

namespace zuvo::model {

using StreamEvents = std::vector<StreamEvent>;

// The three events of a tool call that is delivered whole.
inline void add_tool_call(StreamEvents& events, std::uint64_t index, std::string id, std::string name,
                          std::string arguments) {
  events.emplace_back(BlockStart{index, "tool_use", std::move(id), std::move(name)});
  events.emplace_back(BlockInputDelta{index, std::move(arguments)});
  events.emplace_back(BlockStop{index});
}

// The first MessageStop or StreamError ends the reply; whatever is added after it is dropped.
class ReplyDecoder {
 public:
  enum class Ending { Final, AskAgain };

  virtual ~ReplyDecoder() = default;

  // The vendor has accepted the request.
  virtual void begin(StreamEvents&) {}

  // The next bytes of the body, split anywhere.
  virtual void feed(std::string_view bytes, StreamEvents& events) = 0;

  // The body ended before the reply did. Unless this adds a MessageStop or a StreamError, or has the
  // request sent again, the reply counts as cut off.
  virtual Ending end(StreamEvents& events) = 0;

  virtual std::string describe_send_failure(const net::HttpError& error) const { return error.message; }
  virtual std::string describe_read_failure(const net::HttpError& error) const { return error.message; }
};

}  // namespace zuvo::model
