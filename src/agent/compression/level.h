// How hard a tool's output is shrunk.
#pragma once

#include "base/record.h"

namespace zuvo::compression {

enum class CompressionLevel { Off, Minimal, Aggressive };
JSON_ENUM(CompressionLevel, {Off, "off"}, {Minimal, "minimal"}, {Aggressive, "aggressive"});

inline std::string_view compression_level_text(CompressionLevel level) {
  return json::name_of(level);
}

}  // namespace zuvo::compression
