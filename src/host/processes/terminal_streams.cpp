#include "host/processes/terminal_streams.h"

namespace zuvo::host {
namespace {

constexpr std::size_t replay_piece_bytes = 32 * 1024;

bool replay(const terminal::OutputSlice& scrollback, const TerminalStreams::Send& send) {
  for (std::size_t offset = 0; offset < scrollback.bytes.size(); offset += replay_piece_bytes) {
    protocol::DataFrame piece{.seq = scrollback.position + offset,
                              .bytes = scrollback.bytes.substr(offset, replay_piece_bytes)};
    if (!send(std::move(piece))) return false;
  }
  return true;
}

}  // namespace

void TerminalStreams::open(terminal::OutputSlice scrollback, terminal::PtyViewer viewer, Send send) {
  pumps_.spawn(
      [this, scrollback = std::move(scrollback), viewer = std::move(viewer), send = std::move(send)] mutable {
        // Moved out, so that the copy is not held for as long as the terminal lives.
        if (!replay(std::exchange(scrollback, {}), send)) return;
        while (auto frame = viewer.next(pumps_.token()))
          if (!send(*frame)) return;
      });
}

}  // namespace zuvo::host
