#include "host/processes/terminal_streams.h"

namespace zuvo::host {
namespace {

constexpr std::size_t replay_piece_bytes = 32 * 1024;

// A viewer with a window takes the pieces as fast as it draws them, and smaller ones while it is behind.
bool replay(const terminal::OutputSlice& scrollback, terminal::PtyViewer& viewer,
            const TerminalStreams::Send& send, const Cancel& cancel) {
  const auto& bytes = scrollback.bytes;
  for (std::size_t offset = 0, size = 0; offset < bytes.size(); offset += size) {
    size = viewer.take_room(std::min(replay_piece_bytes, bytes.size() - offset), cancel);
    if (size == 0) return false;
    if (!send(protocol::DataFrame{.seq = scrollback.position + offset, .bytes = bytes.substr(offset, size)}))
      return false;
  }
  return true;
}

}  // namespace

void TerminalStreams::open(terminal::OutputSlice scrollback, terminal::PtyViewer viewer, Send send) {
  pumps_.spawn(
      [this, scrollback = std::move(scrollback), viewer = std::move(viewer), send = std::move(send)] mutable {
        // Moved out, so that the copy is not held for as long as the terminal lives.
        if (!replay(std::exchange(scrollback, {}), viewer, send, pumps_.token())) return;
        while (auto frame = viewer.next(pumps_.token()))
          if (!send(*frame)) return;
      });
}

}  // namespace zuvo::host
