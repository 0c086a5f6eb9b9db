// An event as it is buffered, sent to the interface and stored:
//   {"payload":{"run_id":"...","text":"Hel"},"seq":7,"type":"text_delta"}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "protocol/events.h"

namespace zuvo::protocol {

// `run_id` is that of the recording run. A run that was never opened has no `seq`.
json::Value event_line(const AgentEvent& event, std::string_view run_id, std::optional<std::uint64_t> seq);

// Puts `run_id` into the line's payload, unless that already names a run or is neither an object nor null.
void event_line_set_run_id(json::Object& line, std::string_view run_id);

// 0 for a line without a usable `seq`.
std::uint64_t event_line_seq(const json::Value& line);

// Asks for the lines of a run that the interface has not seen.
struct AttachRequest {
  std::string run_id;
  std::uint64_t after_seq = 0;
  JSON_RECORD(AttachRequest);
};

enum class RunBufferState { Running, Finished, Interrupted };
JSON_ENUM(RunBufferState, {Running, "running"}, {Finished, "finished"}, {Interrupted, "interrupted"});

struct RunAttachStatus {
  std::string run_id;
  bool known = false;
  std::optional<RunBufferState> state;
  std::optional<std::string> conversation_id;
  std::vector<json::Value> events;
  JSON_RECORD(RunAttachStatus);
};

}  // namespace zuvo::protocol
