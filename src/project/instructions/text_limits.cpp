#include "project/instructions/text_limits.h"

#include <fmt/format.h>

#include "base/text.h"

namespace zuvo::instructions {
namespace {

constexpr size_t max_listed_chars = 200;

bool fits(std::string_view whole, size_t limit) {
  return whole.size() <= limit || text::count_chars(whole) <= limit;
}

}  // namespace

Excerpt excerpt(std::string_view whole, size_t limit, std::string_view note) {
  if (fits(whole, limit)) return {std::string(whole), false};
  return {fmt::format("{}\n…[{}]", text::trim_end(text::first_chars(whole, limit)), note), true};
}

std::string text_clip(std::string_view whole) {
  if (fits(whole, max_listed_chars)) return std::string(whole);
  return fmt::format("{}…", text::trim_end(text::first_chars(whole, max_listed_chars - 1)));
}

uint64_t approx_tokens(std::string_view content) {
  return (text::count_chars(content) + 3) / 4;
}

}  // namespace zuvo::instructions
