/*
 * Gathers streamed fragments per block index and turns them into one assistant message. push
 * routes text and argument fragments into pieces_; a block's stop event converts its pieces into a
 * ContentBlock in blocks_; finish walks blocks_ in index order and assembles the reply. Both maps
 * are keyed by the event's index, so blocks may interleave and arrive in any order.
 */
#include "model/accumulator.h"

#include <utility>

#include "base/log.h"
#include "base/overloaded.h"
#include "base/text.h"

namespace zuvo::model {
namespace {

// Places that no block took are filled with empty text, but not for an index that is far out of range.
constexpr std::uint64_t max_filled_gap = 64;

}  // namespace

// Thinking deltas, pings, errors and the message stop match the generic handler and change nothing
// here. A delta for an index with no start creates its pieces with an empty kind, which stop_block
// treats as text.
void StreamAccumulator::push(const StreamEvent& event) {
  std::visit(Overloaded{
                 [&](const MessageStart& start) {
                   id_ = start.id;
                   model_ = start.model;
                 },
                 [&](const BlockStart& start) { start_block(start); },
                 [&](const BlockTextDelta& delta) { pieces_[delta.index].text += delta.text; },
                 [&](const BlockInputDelta& delta) { pieces_[delta.index].arguments += delta.partial_json; },
                 [&](const BlockStop& stop) { stop_block(stop.index); },
                 [&](const MessageDelta& delta) {
                   // A delta without a stop reason leaves the earlier one in place.
                   if (delta.stop_reason) stop_reason_ = delta.stop_reason;
                   if (delta.usage) usage_.add(*delta.usage);
                 },
                 [](const auto&) {},
             },
             event);
}

void StreamAccumulator::start_block(const BlockStart& start) {
  auto& pieces = pieces_[start.index];
  pieces.kind = start.block_type;
  // A text block has no id or name, so these stay as they were.
  if (start.id) pieces.call_id = *start.id;
  if (start.name) pieces.tool_name = *start.name;
}

void StreamAccumulator::stop_block(std::uint64_t index) {
  auto& pieces = pieces_[index];
  if (pieces.kind == "tool_use") {
    // The arguments are parsed here and not per delta, since a fragment such as {"pa is not JSON
    // by itself.
    blocks_[index] = ToolUseBlock{std::exchange(pieces.call_id, {}), std::exchange(pieces.tool_name, {}),
                                  tool_args_parse(std::exchange(pieces.arguments, {}))};
  } else if (pieces.kind == "thinking") {
    // It only holds its place: no event carries a signature, and unsigned thinking cannot be sent back.
    blocks_[index] = ThinkingBlock{};
  } else {
    blocks_[index] = TextBlock{std::exchange(pieces.text, {})};
  }
}

CompletionResponse StreamAccumulator::finish() && {
  Blocks blocks;
  std::uint64_t next_index = 0;
  // The map runs in ascending order, so index is never below next_index and the unsigned
  // subtraction cannot wrap.
  for (auto& [index, block] : blocks_) {
    // With blocks at 0 and 3, the gap at 3 is 3 - 1 = 2, so two empty texts go in between. A gap
    // of 65 or more gets no filler at all.
    if (auto gap = index - next_index; gap <= max_filled_gap) blocks.insert(blocks.end(), gap, TextBlock{});
    // A thinking block is dropped but still advances next_index, so its place is not taken for a
    // gap.
    if (!std::holds_alternative<ThinkingBlock>(block)) blocks.push_back(std::move(block));
    next_index = index + 1;
  }
  auto message = blocks.empty() ? Message::assistant("") : Message::assistant(std::move(blocks));
  message.id = id_;
  message.metadata = MessageMetadata{usage_, model_, stop_reason_};
  // The response falls back to EndTurn, while the metadata above keeps the reason absent.
  return {std::move(message), usage_, stop_reason_.value_or(StopReason::EndTurn)};
}

json::Value tool_args_parse(std::string_view arguments) {
  arguments = text::trim(arguments);
  if (arguments.empty()) return json::Object();
  // A text that is JSON as a whole is returned whatever its type, so [1] gives an array. The
  // object check applies to the fallback below: {"a":1} x gives {"a":1}, but [1] x gives null.
  if (auto whole = json::parse(arguments)) return *std::move(whole);
  if (auto first = json::parse_first(arguments); first && first->value.is_object()) {
    log_line("[brisel-provider] tool arguments had trailing data; kept the first JSON object: {}", arguments);
    return std::move(first->value);
  }
  log_line("[brisel-provider] tool arguments were not valid JSON: {}", arguments);
  // Null keeps an unreadable call distinct from one without arguments, which gives an empty
  // object.
  return nullptr;
}

}  // namespace zuvo::model
