#include "project/terminal/strip_ansi.h"

namespace zuvo::terminal {
namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;

enum class State {
  Text,
  Escape,
  Intermediate,  // as after the "(" of ESC ( B
  ControlSequence,
  String,  // a window title, say
  StringEscape,
};

State after_intermediate(unsigned char byte) {
  if (byte == escape) return State::Escape;
  return byte >= 0x20 && byte <= 0x2F ? State::Intermediate : State::Text;
}

State next_state(State state, unsigned char byte) {
  switch (state) {
    case State::Text:
      return byte == escape ? State::Escape : State::Text;
    case State::Escape:
      if (byte == '[') return State::ControlSequence;
      if (std::string_view("PX]^_").contains(static_cast<char>(byte))) return State::String;
      return after_intermediate(byte);
    case State::Intermediate:
      return after_intermediate(byte);
    case State::ControlSequence:
      return byte >= 0x40 && byte <= 0x7E ? State::Text : State::ControlSequence;
    case State::StringEscape:
      if (byte == '\\') return State::Text;
      [[fallthrough]];
    case State::String:
      if (byte == bell) return State::Text;
      return byte == escape ? State::StringEscape : State::String;
  }
  std::unreachable();
}

bool is_kept(State state, unsigned char byte) {
  // A control byte ends the sequence it interrupts, so a line break after ESC ( stays in the text.
  if (state == State::Intermediate && byte < 0x20) state = State::Text;
  // A character beyond ASCII ends no sequence, and losing its first byte would break it.
  if (state == State::Escape || state == State::Intermediate) return byte >= 0x80;
  bool is_control = byte < 0x20 || byte == 0x7F;
  return state == State::Text && (!is_control || byte == '\t' || byte == '\n' || byte == '\r');
}

}  // namespace

std::string strip_ansi(std::string_view bytes) {
  std::string kept;
  kept.reserve(bytes.size());
  auto state = State::Text;
  for (char byte : bytes) {
    if (is_kept(state, byte)) kept += byte;
    state = next_state(state, byte);
  }
  return kept;
}

}  // namespace zuvo::terminal
