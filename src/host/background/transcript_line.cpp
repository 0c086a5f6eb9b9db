/*
 * Shrinks an event line in three stages, each tried only if the line is still too long after the
 * one before, except that oversized images always go. Texts are cut longest first, and the payload
 * is dropped as the last resort.
 */
#include "host/background/transcript_line.h"

#include <algorithm>

#include "base/utf8.h"

namespace zuvo::host {
namespace {

using Text = boost::json::string;

constexpr int max_rounds = 256;
constexpr std::size_t shortest_worth_cutting = 23;
constexpr std::size_t room_for_marker = 30;

bool omit_large_images(json::Value& value, std::size_t limit) {
  bool omitted = false;
  if (auto* array = value.if_array()) {
    for (auto& element : *array) omitted |= omit_large_images(element, limit);
  } else if (auto* object = value.if_object()) {
    for (auto& member : *object) omitted |= omit_large_images(member.value(), limit);
    // A missing or non-text image counts as length 0 and is left as it is.
    if (json::View(*object)["image_data_url"].text().value_or("").size() > limit) {
      (*object)["image_data_url"] = json::to_value("");
      (*object)["image_omitted"] = true;
      omitted = true;
    }
  }
  return omitted;
}

// Of equally long texts, the one that is written last.
void find_longest_text(json::Value& value, Text*& longest) {
  if (auto* text = value.if_string()) {
    if (!longest || text->size() >= longest->size()) longest = text;
  } else if (auto* array = value.if_array()) {
    for (auto& element : *array) find_longest_text(element, longest);
  } else if (auto* object = value.if_object()) {
    for (auto [key, member] : json::View(*object).members())
      find_longest_text(*object->if_contains(key), longest);
  }
}

// Cuts the excess and 30 bytes more, which pays for the 14-byte marker. A text of 100 bytes with
// an excess of 10 keeps 60 and ends at 74. A text of 23 bytes is cut to the bare marker, which is
// too short to be picked again, so the rounds come to an end.
bool shorten_longest_text(json::Value& line, std::size_t excess) {
  Text* longest = nullptr;
  find_longest_text(line, longest);
  if (!longest || longest->size() < shortest_worth_cutting) return false;
  auto kept = longest->size() - std::min(longest->size(), excess + room_for_marker);
  // Moves the cut back to the start of a character, so that the text stays valid UTF-8.
  longest->resize(utf8::floor_boundary(longest->subview(), kept));
  longest->append("...[truncated]");
  longest->shrink_to_fit();
  return true;
}

}  // namespace

FittedLine transcript_line_fit(json::Value& line, std::size_t line_limit, std::size_t image_limit) {
  bool lost_image = omit_large_images(line, image_limit);
  auto bytes = json::write(line).size();
  if (bytes <= line_limit) return {bytes, lost_image};

  // Copied first, since the rounds below may shorten this very text.
  auto run_id = json::View(line)["payload"]["run_id"].copy();
  for (int round = 0; round < max_rounds && shorten_longest_text(line, bytes - line_limit); ++round) {
    bytes = json::write(line).size();
    if (bytes <= line_limit) return {bytes, true};
  }
  line.get_object()["payload"] = json::object({{"run_id", std::move(run_id)}});
  return {json::write(line).size(), true};
}

}  // namespace zuvo::host
