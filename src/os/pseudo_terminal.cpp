#include "os/pseudo_terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "os/system_call.h"

namespace zuvo::os {
namespace {

// Otherwise a backspace would erase only the last byte of a character.
Result<> edit_lines_as_utf8(const Descriptor& terminal) {
  termios settings{};
  TRY(system_action([&] { return ::tcgetattr(terminal.get(), &settings); }));
  settings.c_iflag |= IUTF8;
  return system_action([&] { return ::tcsetattr(terminal.get(), TCSANOW, &settings); });
}

}  // namespace

// Not openpty: its descriptors would leak into a child that a library starts on another thread.
Result<PseudoTerminal> PseudoTerminal::open(TerminalSize size) {
  Descriptor master(TRY(system_call([] { return ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC); })));
  TRY(system_action([&] { return ::unlockpt(master.get()); }));
  TRY(edit_lines_as_utf8(master));
  char device[64];
  if (int failure = ::ptsname_r(master.get(), device, sizeof device)) return fail(Error::from_errno(failure));

  PseudoTerminal terminal(Pipe(std::move(master)), device);
  TRY(terminal.resize(size));
  return terminal;
}

Result<> PseudoTerminal::resize(TerminalSize size) const {
  winsize window{.ws_row = size.rows, .ws_col = size.cols};
  return system_action([&] { return ::ioctl(stream_.descriptor().get(), TIOCSWINSZ, &window); });
}

// The settings that a program on the terminal has made are the ones that its side holds, and Linux gives
// those for our side too.
bool PseudoTerminal::interrupts(std::string_view typed) const {
  termios settings{};
  if (::tcgetattr(stream_.descriptor().get(), &settings) != 0) return false;
  if ((settings.c_lflag & ISIG) == 0 || (settings.c_lflag & NOFLSH) != 0) return false;
  return std::ranges::any_of(std::array{VINTR, VQUIT, VSUSP}, [&](auto which) {
    auto character = settings.c_cc[which];
    return character != _POSIX_VDISABLE && typed.contains(static_cast<char>(character));
  });
}

}  // namespace zuvo::os
