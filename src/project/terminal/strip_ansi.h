// Makes terminal output fit to be read as plain text.
#pragma once

#include <string>
#include <string_view>

namespace zuvo::terminal {

// Drops escape sequences, an unfinished last one too, and control characters other than tab, line feed and
// carriage return. It works on bytes: valid UTF-8 stays valid, and invalid UTF-8 is not mended.
std::string strip_ansi(std::string_view bytes);

}  // namespace zuvo::terminal
