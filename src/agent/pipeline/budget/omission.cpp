/*
 * Replaces the middle of a text or an array with a marker. A size is split into a head and a tail
 * share, both ends are measured from the outside inwards, and what lies between them is left out.
 * The whole content is saved before the marker is written, because the marker names the file, the
 * line where the omission begins and how many lines to read. The pattern in has_omission_marker
 * repeats the wording of Omission::marker, so the two must change together.
 */
#include "agent/pipeline/budget/omission.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::pipeline {
namespace {

constexpr std::uint64_t min_kept_size = 200;
constexpr std::uint64_t head_percent = 30;

struct Shares {
  explicit Shares(std::uint64_t size) {
    // Taking the maximum first keeps the unsigned subtraction from wrapping and leaves at least
    // 200 to share. A size of 2,000 leaves 1,700: 510 for the head and 1,190 for the tail.
    auto usable = std::max(size, min_kept_size + marker_allowance) - marker_allowance;
    head = usable * head_percent / 100;
    tail = usable - head;
  }

  std::uint64_t head;
  std::uint64_t tail;
};

std::uint64_t byte_cost(char byte) {
  return byte == '\t' || byte == '\n' || byte == '\r' || byte == '"' || byte == '\\' ? 2 : 1;
}

// How many bytes from `first` on fit into the budget.
template <class Iterator>
std::size_t bytes_within(Iterator first, Iterator last, std::uint64_t budget) {
  std::uint64_t cost = 0;
  // The running cost lives outside the lambda, so the search stops at the first byte that exceeds
  // the budget, and its distance is the number of bytes that fit. Reverse iterators measure a tail
  // the same way.
  return std::find_if(first, last, [&](char byte) { return (cost += byte_cost(byte)) > budget; }) - first;
}

// Both ends are cut at a line break, unless that loses more than half of them.
std::string_view head_of(std::string_view text, std::uint64_t budget) {
  auto head = text::first_bytes(text, bytes_within(text.begin(), text.end(), budget));
  // Without a line break rfind gives npos, and npos + 1 is 0, so whole_lines is empty and the
  // unaligned head is used.
  auto whole_lines = head.substr(0, head.rfind('\n') + 1);
  return !whole_lines.empty() && escaped_size(whole_lines) >= escaped_size(head) / 2 ? whole_lines : head;
}

std::string_view tail_of(std::string_view text, std::uint64_t budget) {
  auto tail = text::last_bytes(text, bytes_within(text.rbegin(), text.rend(), budget));
  // Without a line break the same wrap to 0 keeps the whole tail.
  auto whole_lines = tail.substr(tail.find('\n') + 1);
  return !whole_lines.empty() && escaped_size(whole_lines) >= escaped_size(tail) / 2 ? whole_lines : tail;
}

// As many of the omitted lines as would fill half of the budget.
std::uint64_t read_limit(std::uint64_t size, std::uint64_t omitted_size, std::uint64_t lines) {
  // `lines` must be at least 1, both for this division and for the bounds of the clamp. With a
  // size of 2,000 and 10,000 bytes omitted over 100 lines, the average is 100 and the limit 10.
  auto average = std::max<std::uint64_t>(1, omitted_size / lines);
  return std::clamp<std::uint64_t>(size / 2 / average, 1, std::min(lines, max_read_back_lines));
}

// How many of the sizes from `first` on fit into the budget; at least one.
template <class Iterator>
std::size_t items_within(Iterator first, Iterator last, std::uint64_t budget) {
  std::uint64_t sum = 0;
  auto end = std::find_if(first, last, [&](std::uint64_t size) { return (sum += size) > budget; });
  return std::max<std::size_t>(1, end - first);
}

}  // namespace

std::uint64_t escaped_size(std::string_view text) {
  std::uint64_t size = 0;
  for (char byte : text) size += byte_cost(byte);
  return size;
}

std::string Omission::marker() const {
  if (!saved) return fmt::format("[… {} lines / ~{} tokens omitted]", lines, tokens);
  return fmt::format(
      "[… {0} lines / ~{1} tokens omitted; full output: {2}; read it with read_file path={2} offset={3} "
      "limit={4}]",
      lines, tokens, saved->path, saved->first_line, read_limit);
}

bool has_omission_marker(std::string_view text) {
  static const Regex marker(R"(\[… [0-9]+ lines / ~[0-9]+ tokens omitted)");
  return marker.matches(text);
}

bool was_cut_while_running(std::string_view text) {
  return text.contains("bytes omitted from the middle of the output");
}

std::optional<std::string> omit_middle(std::string_view text, std::uint64_t size, SpillWriter& spill,
                                       std::string_view section, std::optional<std::string> saved_to) {
  Shares shares(size);
  auto head = head_of(text, shares.head);
  auto tail = tail_of(text, shares.tail);
  // When the ends meet or overlap there is nothing to leave out, and the subtraction below would
  // wrap.
  if (escaped_size(text) <= shares.tail || head.size() + tail.size() >= text.size()) return std::nullopt;
  auto middle = text.substr(head.size(), text.size() - head.size() - tail.size());
  auto middle_size = escaped_size(middle);
  // This also ensures that the middle is not empty, so the line count below is at least 1.
  if (middle_size < marker_allowance) return std::nullopt;

  Omission omission;
  omission.lines = std::ranges::count(middle, '\n') + (middle.ends_with('\n') ? 0 : 1);
  omission.tokens = tokens_in(text::count_chars(middle));
  omission.read_limit = read_limit(size, middle_size, omission.lines);
  // Only the head is searched for the runner's notice, because only lines missing before the
  // omission would shift its line number in the saved file. Without a usable file the text itself
  // is spilled.
  omission.saved =
      saved_to && !was_cut_while_running(head) ? SavedText{*saved_to} : spill.append(section, text);
  // If the head ends within a line, this points at the start of that line, so reading back repeats
  // the part already shown.
  if (omission.saved) omission.saved->first_line += std::ranges::count(head, '\n');

  bool on_new_line = head.empty() || head.ends_with('\n');
  return fmt::format("{}{}{}\n{}", head, on_new_line ? "" : "\n", omission.marker(), tail);
}

std::optional<json::Array> omit_middle_items(const json::Array& items, std::uint64_t size, SpillWriter& spill,
                                             std::string_view section) {
  std::string one_per_line;
  std::vector<std::uint64_t> sizes;
  for (const auto& item : items) {
    auto written = json::write(item);
    // The extra byte is the line break in the saved file.
    sizes.push_back(written.size() + 1);
    one_per_line.append(written).append("\n");
  }

  Shares shares(size);
  auto head = items_within(sizes.begin(), sizes.end(), shares.head);
  // The head takes at least one item, so the array must not be empty. Leaving the head out of the
  // range keeps an item from being counted at both ends.
  auto tail = items_within(sizes.rbegin(), sizes.rend() - head, shares.tail);
  if (head + tail >= items.size()) return std::nullopt;

  auto middle_size = std::accumulate(sizes.begin() + head, sizes.end() - tail, std::uint64_t{0});
  Omission omission;
  omission.lines = items.size() - head - tail;
  omission.tokens = tokens_in(middle_size - omission.lines);
  omission.read_limit = read_limit(size, middle_size, omission.lines);
  omission.saved = spill.append(section, one_per_line);
  // Each item fills one line of the saved section, so skipping `head` lines reaches the first
  // omitted item.
  if (omission.saved) omission.saved->first_line += head;

  json::Array kept(items.begin(), items.begin() + head);
  kept.emplace_back(omission.marker());
  kept.insert(kept.end(), items.end() - tail, items.end());
  return kept;
}

}  // namespace zuvo::pipeline
