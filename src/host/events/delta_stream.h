// Event lines that each carry a piece of one longer text. Neighbours of the same stream can be kept as one
// line.
#pragma once

#include "base/json.h"

namespace zuvo::host {

struct DeltaStream {
  // Nothing for a line that is no delta.
  static std::optional<DeltaStream> of(const json::Value& line);

  // The piece that a line of this stream carries.
  boost::json::string& text_in(json::Value& line) const;

  bool operator==(const DeltaStream&) const = default;

  std::string_view type;
  std::string_view text_key;
  std::string target;  // the tool call, and which of its outputs
};

}  // namespace zuvo::host
