/*
 * Gathers messages from several threads into one JSON text, which the page takes away whole. If
 * the page comes and finds nothing, that is noted, and the next message calls wake_ once. The
 * mutex guards the shared state, but wake_ and the listeners run with it released, so they may
 * call back into the link.
 */
#include "shell/page_link.h"

#include <fmt/format.h>

#include <utility>

namespace zuvo::shell {
namespace {

// Small enough that an answer never waits long behind a flood of terminal output.
constexpr std::size_t frame_backlog_limit = 256 * 1024;

}  // namespace

void PageLink::answer(std::uint64_t call, const commands::Reply& reply) {
  append(std::unique_lock(mutex_), reply ? "ok" : "error", std::to_string(call),
         reply ? *reply : reply.error());
}

void PageLink::emit(std::string_view event, std::string_view payload_json) {
  // The name goes between quotes unescaped, so it must contain nothing that JSON would escape.
  append(std::unique_lock(mutex_), "event", fmt::format("\"{}\"", event), payload_json);
}

bool PageLink::send_frame(std::uint64_t channel, std::string_view frame_json) {
  std::unique_lock lock(mutex_);
  auto is_closed = [&] { return closed_ || closed_channels_.contains(channel); };
  // Only frames wait here; answers and events are added at any size. The limit is checked before
  // adding, so one frame may take the batch past it.
  drained_.wait(lock, [&] { return is_closed() || batch_.size() < frame_backlog_limit; });
  if (is_closed()) return false;
  append(std::move(lock), "frame", std::to_string(channel), frame_json);
  return true;
}

// Takes over the caller's lock, to release it before wake_. After two messages the batch reads
// [["ok",7,true],["event","x",{}] and take_batch adds the last bracket.
void PageLink::append(std::unique_lock<std::mutex> lock, std::string_view kind, std::string_view key_json,
                      std::string_view value_json) {
  if (closed_) return;
  fmt::format_to(std::back_inserter(batch_), "{}[\"{}\",{},", batch_.empty() ? '[' : ',', kind, key_json);
  batch_.append(value_json).push_back(']');
  bool waiting = std::exchange(page_is_waiting_, false);
  lock.unlock();
  if (waiting) wake_();
}

std::string PageLink::take_batch() {
  std::lock_guard lock(mutex_);
  page_is_waiting_ = batch_.empty();
  if (!batch_.empty()) batch_.push_back(']');
  drained_.notify_all();
  return std::exchange(batch_, {});
}

void PageLink::listen_for_acknowledgements(std::uint64_t channel,
                                           std::function<void(std::uint64_t)> acknowledged) {
  std::lock_guard lock(mutex_);
  // A channel may close before its listener is set; the listener would then never be removed by
  // close_channel.
  if (!closed_ && !closed_channels_.contains(channel))
    acknowledgement_listeners_.insert_or_assign(channel, std::move(acknowledged));
}

void PageLink::acknowledge(std::uint64_t channel, std::uint64_t count) {
  std::unique_lock lock(mutex_);
  auto listener = acknowledgement_listeners_.find(channel);
  if (listener == acknowledgement_listeners_.end()) return;
  // A copy, since close_channel may erase the entry once the lock is released.
  auto acknowledged = listener->second;
  lock.unlock();
  acknowledged(count);
}

void PageLink::close_channel(std::uint64_t channel) {
  std::lock_guard lock(mutex_);
  // Closed numbers are kept as long as the link, so a channel's number must not be used again.
  closed_channels_.insert(channel);
  acknowledgement_listeners_.erase(channel);
  drained_.notify_all();
}

void PageLink::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  batch_.clear();
  acknowledgement_listeners_.clear();
  drained_.notify_all();
}

}  // namespace zuvo::shell
