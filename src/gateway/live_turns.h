// The replies that are being written right now, by chat, so that a view that comes back to a chat can follow
// or stop its reply. Safe to call from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/time.h"

namespace zuvo::gateway {

class LiveTurns {
 public:
  // True when the writer has been asked to stop.
  bool write(const std::string& chat, const std::string& writer, std::optional<std::string> text);
  void end(const std::string& chat, const std::string& writer);

  std::optional<std::string> text_of(const std::string& chat);
  void ask_to_stop(const std::string& chat);

 private:
  struct Turn {
    std::string writer;
    std::string text;
    Instant heard_at;
    bool stop = false;
  };

  std::mutex mutex_;
  std::map<std::string, Turn> turns_;
};

}  // namespace zuvo::gateway
