/*
 * Gives the two figures for judging how full a context is: a model's window, looked up by name,
 * and a rough token count of the messages.
 */
#include "agent/loop/context_size.h"

namespace zuvo::loop {
namespace {

enum class Where { Anywhere, AtStart };

struct WindowRule {
  std::string_view name;
  std::uint64_t tokens;
  Where where = Where::Anywhere;
};

// The first rule that fits decides.
constexpr WindowRule window_rules[] = {
    {"gpt-5", 1'000'000},
    {"gemini", 1'000'000},
    {"o1", 200'000, Where::AtStart},
    {"o3", 200'000, Where::AtStart},
    {"opus", 200'000},
    {"sonnet", 200'000},
    {"haiku", 200'000},
    {"gpt-4o", 128'000},
    {"gpt-4-turbo", 128'000},
    {"gpt-4", 8'192},
    {"gpt-3.5", 16'385},
    {"llama", 8'192},
};
constexpr std::uint64_t usual_window = 200'000;

}  // namespace

std::uint64_t context_window_for_model(std::string_view model) {
  // Order matters: `gpt-4o-mini` also contains `gpt-4`, so the longer names must stand before it
  // in the table.
  for (auto [name, tokens, where] : window_rules)
    if (where == Where::AtStart ? model.starts_with(name) : model.contains(name)) return tokens;
  return usual_window;
}

std::uint64_t estimate_message_tokens(std::span<const model::Message> messages) {
  std::uint64_t tokens = 0;
  // Four bytes count as one token, rounded down for each message, so a text of 7 bytes counts 1
  // and one of 3 bytes counts 0.
  for (const auto& message : messages) tokens += model::message_text(message.content).size() / 4;
  return tokens;
}

}  // namespace zuvo::loop
