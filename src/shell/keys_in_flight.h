// Counts the keys that the view has handed the page and that the page has not handled yet. Main thread only.
#pragma once

#include <cstdint>
#include <deque>

namespace zuvo::shell {

class KeysInFlight {
 public:
  // What tells key events apart: a press from its release by kind, two presses by time or key.
  struct Key {
    bool press = true;
    std::uint32_t time = 0;
    std::uint16_t code = 0;

    bool operator==(const Key&) const = default;
  };

  // A key that the page leaves unhandled is handed to the view once more, on its way to the window's
  // shortcuts. It is neither counted nor held again.
  bool is_back(Key key) const;
  void delivered(Key key);
  void handled();
  // The page will handle none of them: it has gone, or stopped saying so.
  void forget() { handled_ = delivered_; }

  bool any() const { return handled_ < delivered_; }

 private:
  std::deque<Key> recent_;
  std::uint64_t delivered_ = 0;
  std::uint64_t handled_ = 0;
};

}  // namespace zuvo::shell
