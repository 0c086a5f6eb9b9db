#include "shell/keys_in_flight.h"

#include <algorithm>
#include <cstddef>

namespace zuvo::shell {
namespace {

// More than the keys that can be on their way at once, while a key comes back only just after the page had
// it.
constexpr std::size_t keys_remembered = 64;

}  // namespace

bool KeysInFlight::is_back(Key key) const {
  return std::ranges::find(recent_, key) != recent_.end();
}

void KeysInFlight::delivered(Key key) {
  recent_.push_back(key);
  if (recent_.size() > keys_remembered) recent_.pop_front();
  ++delivered_;
}

// The page also says so of keys that it made itself, for an input method; those are not waited for.
void KeysInFlight::handled() {
  if (any()) ++handled_;
}

}  // namespace zuvo::shell
