/*
 * Checks the text that format_fatal_signal builds from hand-made faults, then the installed
 * handler itself in a child process that dies of the signal.
 */
#include "os/fatal_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zuvo::os {
namespace {

// `room` may be at most 256, the size of the array behind the span.
std::string line_of(const FatalSignal& fault, std::size_t room = 256) {
  std::array<char, 256> buffer{};
  return {buffer.data(), format_fatal_signal(fault, std::span(buffer).first(room))};
}

TEST(FatalSignals, TheLineNamesTheSignalAndWhereItStruck) {
  struct Case {
    FatalSignal fault;
    std::string line;
  };
  // Fields are number, code, address, instruction and sender. An address of 0 is still printed for
  // SIGBUS, while an instruction of 0 is left out. SIGSYS is not in the table of names, so its
  // number appears instead.
  const Case cases[] = {
      {{SIGSEGV, SEGV_MAPERR, 0x800000007, 0x7f12a0b4c3d2, 0},
       "zuvo: crashed with SIGSEGV (invalid memory access) at address 0x800000007, instruction "
       "0x7f12a0b4c3d2\n"},
      {{SIGBUS, BUS_ADRERR, 0, 0x10, 0},
       "zuvo: crashed with SIGBUS (bus error) at address 0x0, instruction 0x10\n"},
      {{SIGILL, ILL_ILLOPN, 0x401000, 0x401000, 0},
       "zuvo: crashed with SIGILL (illegal instruction), instruction 0x401000\n"},
      {{SIGFPE, FPE_INTDIV, 0x401000, 0x401000, 0},
       "zuvo: crashed with SIGFPE (arithmetic fault), instruction 0x401000\n"},
      {{SIGABRT, SI_TKILL, 0, 0x7f00, 0},
       "zuvo: crashed with SIGABRT (aborted), instruction 0x7f00, raised by the process itself\n"},
      {{SIGSEGV, SI_USER, 0, 0x7f00, 4242},
       "zuvo: crashed with SIGSEGV (invalid memory access), instruction 0x7f00, sent by process 4242\n"},
      {{SIGSYS, SI_USER, 0, 0, 7}, "zuvo: crashed with signal 31, sent by process 7\n"},
  };
  for (const auto& [fault, line] : cases) EXPECT_EQ(line_of(fault), line);
}

TEST(FatalSignals, ALineCutShortStillEndsTheLine) {
  // The opening words take 19 characters and the newline the twentieth, so nothing of the signal's
  // name fits.
  EXPECT_EQ(line_of({SIGSEGV, SEGV_MAPERR, 0xdead, 0xbeef, 0}, 20), "zuvo: crashed with \n");
  EXPECT_EQ(line_of({SIGSEGV, SEGV_MAPERR, 0, 0, 0}, 0), "");
}

TEST(FatalSignalsDeathTest, AFaultIsReportedAndStillEndsTheProcess) {
  // A signal from raise() has a code below zero, so the handler restores the former action and
  // raises it again, which is what ends the child.
  for (int number : {SIGSEGV, SIGABRT}) {
    EXPECT_DEATH(
        {
          report_fatal_signals();
          raise(number);
        },
        "zuvo: crashed with SIG.*raised by the process itself\n.*")
        << number;
  }
}

}  // namespace
}  // namespace zuvo::os
