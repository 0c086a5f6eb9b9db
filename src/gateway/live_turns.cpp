/*
 * Keeps at most one live reply per chat in a map behind one mutex. A writer posts its text with
 * write and learns from the result whether a stop was asked for, while a view polls text_of. A
 * turn goes when its own writer ends it, or when text_of finds it silent too long.
 */
#include "gateway/live_turns.h"

namespace zuvo::gateway {
namespace {

// A page that was reloaded in the middle of a reply never ends its turn.
constexpr Duration silence_limit = 15s;

}  // namespace

bool LiveTurns::write(const std::string& chat, const std::string& writer, std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  auto& turn = turns_[chat];
  // A new writer starts afresh, so an old request to stop does not reach it.
  if (turn.writer != writer) turn = {.writer = writer};
  if (text) turn.text = *std::move(text);
  turn.heard_at = Clock::now();
  return turn.stop;
}

void LiveTurns::end(const std::string& chat, const std::string& writer) {
  std::lock_guard lock(mutex_);
  if (auto turn = turns_.find(chat); turn != turns_.end() && turn->second.writer == writer)
    turns_.erase(turn);
}

std::optional<std::string> LiveTurns::text_of(const std::string& chat) {
  std::lock_guard lock(mutex_);
  std::erase_if(turns_,
                [](const auto& entry) { return Clock::now() - entry.second.heard_at > silence_limit; });
  auto turn = turns_.find(chat);
  return turn != turns_.end() ? std::optional(turn->second.text) : std::nullopt;
}

void LiveTurns::ask_to_stop(const std::string& chat) {
  std::lock_guard lock(mutex_);
  if (auto turn = turns_.find(chat); turn != turns_.end()) turn->second.stop = true;
}

}  // namespace zuvo::gateway
