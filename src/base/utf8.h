// UTF-8 at the level of bytes. Text inside the program is always valid; bytes from outside pass through
// `lossy` or a `Decoder` first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zuvo::utf8 {

inline constexpr char32_t replacement_character = 0xFFFD;

// The length of the longest valid prefix.
std::size_t valid_length(std::string_view bytes);

inline bool is_valid(std::string_view bytes) {
  return valid_length(bytes) == bytes.size();
}

// How many bytes at the end begin a character without finishing it: 0 to 3.
std::size_t incomplete_tail(std::string_view bytes);

// The bytes as text, with U+FFFD for each maximal invalid sequence.
std::string lossy(std::string_view bytes);

// Reads the character at `offset` and moves `offset` past it. An invalid sequence reads as U+FFFD.
char32_t next(std::string_view text, std::size_t& offset);

// Reads the character that ends at `offset` and moves `offset` to its start.
char32_t previous(std::string_view text, std::size_t& offset);

void append(std::string& text, char32_t character);

inline bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The nearest start of a character at or before, or at or after, `offset`; at most the text's size.
std::size_t floor_boundary(std::string_view text, std::size_t offset);
std::size_t ceil_boundary(std::string_view text, std::size_t offset);

// Turns a stream of bytes into text, carrying a character that is split between two pieces over.
class Decoder {
 public:
  std::string feed(std::string_view bytes);

  // Ends the stream: U+FFFD if it stopped inside a character, else nothing.
  std::string finish();

 private:
  std::string carried_;
};

}  // namespace zuvo::utf8
