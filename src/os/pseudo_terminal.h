// Our side of a pseudo-terminal. Closing it hangs up on whatever still runs there.
#pragma once

#include <cstdint>
#include <string_view>

#include "os/process.h"

namespace zuvo::os {

struct TerminalSize {
  std::uint16_t cols = 80;
  std::uint16_t rows = 24;
};

class PseudoTerminal {
 public:
  static Result<PseudoTerminal> open(TerminalSize size);

  Result<Process> spawn(const Command& command) const { return Process::spawn_on_terminal(command, device_); }

  // Writing types; reading gives what is printed, and ends when no process has the terminal open any more.
  const Pipe& stream() const { return stream_; }

  Result<> resize(TerminalSize size) const;

  // Whether typing the bytes signals the terminal's foreground processes and so drops the output that the
  // terminal still holds: its interrupt, quit or suspend character while it reads them as signals.
  bool interrupts(std::string_view typed) const;

 private:
  PseudoTerminal(Pipe stream, Path device) : stream_(std::move(stream)), device_(std::move(device)) {}

  Pipe stream_;
  Path device_;
};

}  // namespace zuvo::os
