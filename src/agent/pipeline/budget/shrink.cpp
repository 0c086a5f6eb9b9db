/*
 * Makes a result smaller without changing its outer shape, in two independent steps.
 * condense_streams swaps a command's output for a condensed form once the original is saved.
 * cut_long_members walks the result, collects its long texts and arrays as leaves, and divides the
 * budget among them, from the smallest to the largest. A leaf is never searched for further
 * leaves, so replacing one value leaves the pointers to the others valid.
 */
#include "agent/pipeline/budget/shrink.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "agent/pipeline/budget/condense.h"
#include "agent/pipeline/budget/omission.h"
#include "base/text.h"

namespace zuvo::pipeline {
namespace {

constexpr std::string_view streams[] = {"stdout", "stderr"};
constexpr std::size_t max_depth = 5;
constexpr std::size_t max_short_text_chars = 400;
constexpr std::size_t min_list_items = 8;
constexpr std::uint64_t max_short_list_bytes = 1600;
constexpr std::uint64_t min_shared_budget = 1000;

// Subtraction that stops at 0 instead of wrapping.
std::uint64_t minus(std::uint64_t from, std::uint64_t amount) {
  return from - std::min(from, amount);
}

// A long text or array within a result.
struct Leaf {
  json::Value* value;
  std::string pointer;
  std::uint64_t size;
  std::size_t order;  // in the walk of the result

  // Turns the pointer "/a/x" into "a.x"; the result itself has an empty pointer and is called
  // "result".
  std::string section() const {
    auto name = text::replace_all(text::trim_start(pointer, "/"), "/", ".");
    return name.empty() ? "result" : name;
  }
};

std::string pointer_step(std::string_view key) {
  // The tilde must be replaced first, or the one in "~1" would be escaped again. The key "a/b"
  // becomes "/a~1b".
  return "/" + text::replace_all(text::replace_all(key, "~", "~0"), "/", "~1");
}

// An array of eight or more items is treated as a unit: it is a leaf or is passed over, but its
// items are not visited. Shorter arrays and objects are opened down to depth 5, counting the
// result as 0.
void collect_leaves(json::Value& value, const std::string& pointer, std::size_t depth,
                    std::vector<Leaf>& leaves) {
  auto* items = value.if_array();
  if (auto text = json::View(value).text()) {
    if (text::count_chars(*text) > max_short_text_chars)
      leaves.push_back({&value, pointer, escaped_size(*text), leaves.size()});
  } else if (items != nullptr && items->size() >= min_list_items) {
    auto size = json::write(value).size();
    if (size > max_short_list_bytes) leaves.push_back({&value, pointer, size, leaves.size()});
  } else if (depth <= max_depth && items != nullptr) {
    for (std::size_t i = 0; i < items->size(); ++i)
      collect_leaves((*items)[i], fmt::format("{}/{}", pointer, i), depth + 1, leaves);
  } else if (depth <= max_depth) {
    for (const auto& [key, member] : json::View(value).members())
      collect_leaves(*value.get_object().if_contains(key), pointer + pointer_step(key), depth + 1, leaves);
  }
}

// The file in which the command runner has saved the stream that this leaf is.
std::optional<std::string> saved_stream(json::View result, const Leaf& leaf) {
  for (auto stream : streams)
    if (leaf.pointer == pointer_step(stream)) return result[fmt::format("{}_saved_to", stream)].string();
  return std::nullopt;
}

bool cut_leaf(json::View result, const Leaf& leaf, std::uint64_t share, SpillWriter& spill) {
  if (auto text = json::View(*leaf.value).text()) {
    auto shorter = omit_middle(*text, share, spill, leaf.section(), saved_stream(result, leaf));
    // The marker can take more room than the cut saves; the original value then stays.
    if (!shorter || shorter->size() >= text->size()) return false;
    *leaf.value = *shorter;
    return true;
  }
  auto fewer = omit_middle_items(leaf.value->get_array(), share, spill, leaf.section());
  if (!fewer) return false;
  *leaf.value = *std::move(fewer);
  return true;
}

}  // namespace

void condense_streams(json::Value& result, SpillWriter& spill) {
  for (auto stream : streams) {
    auto full = json::View(result)[stream].text();
    if (!full || was_cut_while_running(*full) || has_omission_marker(*full)) continue;
    auto condensed = result_condense(*full);
    if (!condensed) continue;
    auto saved = spill.append(fmt::format("{} (original)", stream), *full);
    // Without a saved original the stream stays as it was, since the dropped lines could not be
    // read back.
    if (!saved) continue;

    std::uint64_t lines = text::lines(*full).size();
    Omission omission{
        .lines = minus(lines, text::lines(*condensed).size()),
        .tokens = minus(tokens_in(text::count_chars(*full)), tokens_in(text::count_chars(*condensed))),
        .saved = saved,
        .read_limit = std::min(lines, max_read_back_lines),
    };
    result.get_object()[stream] = *condensed + "\n" + omission.marker();
  }
}

bool cut_long_members(json::Value& result, std::uint64_t written_size, std::uint64_t budget,
                      SpillWriter& spill) {
  std::vector<Leaf> leaves;
  collect_leaves(result, "", 0, leaves);
  // The smallest come first, so that what they leave of their shares goes to the larger ones.
  std::ranges::sort(leaves, {}, [](const Leaf& leaf) { return std::pair(leaf.size, leaf.order); });

  // What remains after taking out the leaves is the JSON around them, which cannot be cut here.
  auto overhead = written_size;
  for (const auto& leaf : leaves) overhead = minus(overhead, leaf.size);
  auto remaining = std::max(min_shared_budget, minus(budget, overhead));

  bool changed = false;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    // With 3,000 for leaves of 500, 2,000 and 4,000, the first share is 1,000. The smallest uses
    // 500 of it, and the other two get 1,250 each.
    auto share = remaining / (leaves.size() - i);
    if (leaves[i].size > share) changed |= cut_leaf(result, leaves[i], share, spill);
    remaining -= std::min(leaves[i].size, share);
  }
  return changed;
}

}  // namespace zuvo::pipeline
