// Everything on its way to one load of the page: answers, events and channel frames, in one order. The page
// fetches them a batch at a time, so a busy page gets fewer and larger batches. Safe to call from any thread.
//
// A batch is a JSON array of ["ok", id, result], ["error", id, error], ["event", name, payload] and
// ["frame", channel, frame].
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "commands/invocation.h"

namespace zuvo::shell {

class PageLink {
 public:
  // `wake` is called, on the sender's thread, when something arrives for a page that found nothing.
  explicit PageLink(std::function<void()> wake) : wake_(std::move(wake)) {}

  void answer(std::uint64_t call, const commands::Reply& reply);
  void emit(std::string_view event, std::string_view payload_json);

  // Waits while the page is far behind. False once the channel or the link is closed.
  bool send_frame(std::uint64_t channel, std::string_view frame_json);

  // `acknowledged` hears, on the main thread, what the page says it has finished with of the channel's
  // frames, until the channel or the link closes.
  void listen_for_acknowledgements(std::uint64_t channel, std::function<void(std::uint64_t)> acknowledged);
  void acknowledge(std::uint64_t channel, std::uint64_t count);

  // All that is waiting; empty if there is nothing.
  std::string take_batch();

  void close_channel(std::uint64_t channel);
  void close();

 private:
  void append(std::unique_lock<std::mutex> lock, std::string_view kind, std::string_view key_json,
              std::string_view value_json);

  const std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable drained_;
  std::string batch_;
  std::set<std::uint64_t> closed_channels_;
  std::map<std::uint64_t, std::function<void(std::uint64_t)>> acknowledgement_listeners_;
  bool page_is_waiting_ = false;
  bool closed_ = false;
};

}  // namespace zuvo::shell
