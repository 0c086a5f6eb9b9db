// Keeping the text that reaches the model, or a listing, within a number of characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zuvo::instructions {

struct Excerpt {
  std::string text;
  bool truncated;
};

// The text itself if it has at most `limit` characters, else its start and a line "…[<note>]".
Excerpt excerpt(std::string_view whole, size_t limit,
                std::string_view note = "the rest of this file was left out");

// At most 200 characters, the last of them "…" when there were more.
std::string text_clip(std::string_view whole);

uint64_t approx_tokens(std::string_view content);

}  // namespace zuvo::instructions
