#include "os/fatal_signals.h"

#include <execinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace zuvo::os {
namespace {

struct SignalName {
  int number;
  std::string_view name;
  std::string_view meaning;
};

constexpr std::array fatal_signals{
    SignalName{SIGSEGV, "SIGSEGV", "invalid memory access"},
    SignalName{SIGBUS, "SIGBUS", "bus error"},
    SignalName{SIGABRT, "SIGABRT", "aborted"},
    SignalName{SIGFPE, "SIGFPE", "arithmetic fault"},
    SignalName{SIGILL, "SIGILL", "illegal instruction"},
};

constexpr int backtrace_depth = 32;

// Appends to a fixed buffer and keeps room for the final newline.
class LineWriter {
 public:
  explicit LineWriter(std::span<char> buffer) : buffer_(buffer) {}

  LineWriter& text(std::string_view text) {
    for (char c : text) {
      if (length_ + 1 >= buffer_.size()) break;
      buffer_[length_++] = c;
    }
    return *this;
  }

  LineWriter& decimal(std::uintmax_t value) {
    std::array<char, 24> digits{};
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) text(std::string_view(&digits[--count], 1));
    return *this;
  }

  LineWriter& hexadecimal(std::uintptr_t value) {
    text("0x");
    constexpr std::string_view figures = "0123456789abcdef";
    bool started = false;
    for (int shift = sizeof(value) * 8 - 4; shift >= 0; shift -= 4) {
      auto figure = (value >> shift) & 0xf;
      if (figure == 0 && !started && shift != 0) continue;
      started = true;
      text(figures.substr(figure, 1));
    }
    return *this;
  }

  std::size_t end() {
    if (buffer_.empty()) return 0;
    buffer_[length_++] = '\n';
    return length_;
  }

 private:
  std::span<char> buffer_;
  std::size_t length_ = 0;
};

// Only these codes mean that the kernel raised the signal for a fault of this thread.
bool is_fault(const FatalSignal& fault) {
  return fault.code > 0 && fault.number != SIGABRT;
}

std::uintptr_t instruction_of(void* context) {
  if (context == nullptr) return 0;
  const auto& machine = static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(machine.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(machine.pc);
#else
  return 0;
#endif
}

std::array<struct sigaction, fatal_signals.size()> previous_actions{};

void write_all(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    auto written = ::write(descriptor, bytes, size);
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void on_fatal_signal(int number, siginfo_t* info, void* context) {
  FatalSignal fault{.number = number, .code = info->si_code};
  if (is_fault(fault)) fault.address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (fault.code <= 0 && info->si_pid != getpid()) fault.sender = info->si_pid;
  fault.instruction = instruction_of(context);

  std::array<char, 256> line{};
  write_all(STDERR_FILENO, line.data(), format_fatal_signal(fault, line));
  std::array<void*, backtrace_depth> frames{};
  backtrace_symbols_fd(frames.data(), backtrace(frames.data(), backtrace_depth), STDERR_FILENO);

  // The handler that was there before, or the default, takes the signal again: a fault recurs when this
  // returns, and a signal that was sent is raised once more.
  for (std::size_t index = 0; index < fatal_signals.size(); ++index)
    if (fatal_signals[index].number == number) sigaction(number, &previous_actions[index], nullptr);
  if (!is_fault(fault)) raise(number);
}

}  // namespace

std::size_t format_fatal_signal(const FatalSignal& fault, std::span<char> buffer) {
  LineWriter line(buffer);
  line.text("zuvo: crashed with ");
  const SignalName* known = nullptr;
  for (const auto& signal : fatal_signals)
    if (signal.number == fault.number) known = &signal;
  if (known != nullptr)
    line.text(known->name).text(" (").text(known->meaning).text(")");
  else
    line.text("signal ").decimal(static_cast<unsigned>(fault.number));
  if (is_fault(fault) && fault.number != SIGILL && fault.number != SIGFPE)
    line.text(" at address ").hexadecimal(fault.address);
  if (fault.instruction != 0) line.text(", instruction ").hexadecimal(fault.instruction);
  if (fault.code <= 0 && fault.sender != 0)
    line.text(", sent by process ").decimal(static_cast<unsigned>(fault.sender));
  if (fault.code <= 0 && fault.sender == 0) line.text(", raised by the process itself");
  return line.end();
}

void report_fatal_signals() {
  // The first call of backtrace() loads the unwinder, which allocates: done now, not in the handler.
  std::array<void*, 1> warm_up{};
  backtrace(warm_up.data(), 1);

  // A stack of its own, so that a stack that ran over can still be reported; a sanitizer may have one
  // already.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    static std::array<char, 64 * 1024> alternate_stack;
    stack_t ours{.ss_sp = alternate_stack.data(), .ss_flags = 0, .ss_size = alternate_stack.size()};
    sigaltstack(&ours, nullptr);
  }

  struct sigaction action{};
  action.sa_sigaction = on_fatal_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t index = 0; index < fatal_signals.size(); ++index)
    sigaction(fatal_signals[index].number, &action, &previous_actions[index]);
}

}  // namespace zuvo::os
