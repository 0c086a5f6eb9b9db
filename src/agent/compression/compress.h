// Shrinks what a tool returned before the model sees it, in a way chosen by the tool's name. Nothing here
// fails, and all of it is safe to call from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "agent/compression/level.h"

namespace zuvo::compression {

struct CompressionStats {
  std::size_t before_bytes = 0;
  std::size_t after_bytes = 0;
  std::size_t before_lines = 0;
  std::size_t after_lines = 0;
  double savings_pct = 0;  // negative when the text grew
};

struct CompressionResult {
  std::string text;
  CompressionStats stats;
};

CompressionResult compress_tool_output(std::string_view tool, json::View arguments, std::string_view output,
                                       CompressionLevel level);

CompressionStats measure_compression(std::string_view before, std::string_view after);

}  // namespace zuvo::compression
