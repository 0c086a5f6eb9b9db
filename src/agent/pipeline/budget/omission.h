// Takes the middle out of a text or an array, and puts a marker in its place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/pipeline/budget/spill_writer.h"
#include "base/json.h"

namespace zuvo::pipeline {

inline constexpr std::uint64_t chars_per_token = 4;
inline constexpr std::uint64_t marker_allowance = 300;  // characters
inline constexpr std::uint64_t max_read_back_lines = 2000;

constexpr std::uint64_t tokens_in(std::uint64_t chars) {
  return (chars + chars_per_token - 1) / chars_per_token;
}

// The bytes that a text takes inside a JSON string.
std::uint64_t escaped_size(std::string_view text);

struct Omission {
  std::uint64_t lines = 0;
  std::uint64_t tokens = 0;
  std::optional<SavedText> saved;  // where the omitted part begins
  std::uint64_t read_limit = 1;    // lines

  std::string marker() const;
};

bool has_omission_marker(std::string_view text);
// Whether the command runner has cut the text, so that its lines are no longer those of the whole output.
bool was_cut_while_running(std::string_view text);

// `size` is an escaped size. `saved_to` names a file that already holds the whole text. Both give nothing
// when a cut would not be worth its marker.
std::optional<std::string> omit_middle(std::string_view text, std::uint64_t size, SpillWriter& spill,
                                       std::string_view section, std::optional<std::string> saved_to = {});
std::optional<json::Array> omit_middle_items(const json::Array& items, std::uint64_t size, SpillWriter& spill,
                                             std::string_view section);

}  // namespace zuvo::pipeline
