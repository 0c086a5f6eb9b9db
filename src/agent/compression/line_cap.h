// Cuts a text down to a number of lines, keeping its head and the lines that show its structure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "agent/compression/level.h"

namespace zuvo::compression {

std::string cap_lines(std::string_view text, CompressionLevel level);
std::string truncate_structured(std::string_view text, std::size_t budget);

}  // namespace zuvo::compression
