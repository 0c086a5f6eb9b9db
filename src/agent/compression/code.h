// Shrinks source code line by line, without parsing it: first the comments go, then all but the skeleton.
#pragma once

#include <string>
#include <string_view>

#include "agent/compression/level.h"

namespace zuvo::compression {

// A marker that the language lacks is empty. One without a line marker is not code, and is left alone.
struct Language {
  std::string_view name;
  std::string_view extensions;  // between blanks
  std::string_view line_marker;
  std::string_view block_start;
  std::string_view block_end;
  std::string_view retained_block_prefix;
  std::string_view retained_line_prefix;
};

const Language& language_from_path(std::string_view path);

std::string compress_code(std::string_view code, const Language& language, CompressionLevel level);
std::string strip_comments(std::string_view code, const Language& language);

// Whether a trimmed line is an import, or begins a function or a type.
bool is_import(std::string_view line);
bool is_signature(std::string_view line);

}  // namespace zuvo::compression
