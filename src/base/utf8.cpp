#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zuvo::utf8 {
namespace {

enum class Verdict { Valid, Invalid, Incomplete };

struct Sequence {
  Verdict verdict;
  std::size_t length;
  char32_t character = replacement_character;
};

Sequence read_sequence(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Verdict::Valid, 1, lead};
  if (lead < 0xC2 || lead > 0xF4) return {Verdict::Invalid, 1};

  // The second byte's range excludes overlong forms, surrogates and values beyond U+10FFFF.
  unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Verdict::Incomplete, i};
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < low || byte > high) return {Verdict::Invalid, i};
    character = character << 6 | (byte & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {Verdict::Valid, length, character};
}

bool eight_ascii_bytes(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return (word & 0x8080808080808080) == 0;
}

}  // namespace

std::size_t valid_length(std::string_view bytes) {
  const std::size_t size = bytes.size();
  const char* data = bytes.data();
  std::size_t offset = 0;
  while (offset < size) {
    if (size - offset >= 8 && eight_ascii_bytes(data + offset)) {
      offset += 8;
      continue;
    }
    auto sequence = read_sequence({data + offset, size - offset});
    if (sequence.verdict != Verdict::Valid) break;
    offset += sequence.length;
  }
  return offset;
}

std::size_t incomplete_tail(std::string_view bytes) {
  for (std::size_t length = 1; length <= std::min<std::size_t>(3, bytes.size()); ++length) {
    auto tail = bytes.substr(bytes.size() - length);
    if (!is_continuation(tail[0])) return read_sequence(tail).verdict == Verdict::Incomplete ? length : 0;
  }
  return 0;
}

std::string lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (true) {
    std::size_t valid = valid_length(bytes);
    text += bytes.substr(0, valid);
    bytes.remove_prefix(valid);
    if (bytes.empty()) return text;
    append(text, replacement_character);
    bytes.remove_prefix(read_sequence(bytes).length);
  }
}

char32_t next(std::string_view text, std::size_t& offset) {
  auto sequence = read_sequence(text.substr(offset));
  offset += sequence.length;
  return sequence.character;
}

char32_t previous(std::string_view text, std::size_t& offset) {
  std::size_t end = offset;
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && is_continuation(text[start])) --start;
  auto sequence = read_sequence(text.substr(start, end - start));
  bool whole = start + sequence.length == end;
  offset = whole ? start : end - 1;
  return whole ? sequence.character : replacement_character;
}

void append(std::string& text, char32_t character) {
  if (character < 0x80) return text.push_back(static_cast<char>(character));
  int following = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
  text.push_back(static_cast<char>(0xFF80 >> following | character >> 6 * following));
  while (following-- > 0) text.push_back(static_cast<char>(0x80 | (character >> 6 * following & 0x3F)));
}

std::size_t floor_boundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  while (offset > 0 && is_continuation(text[offset])) --offset;
  return offset;
}

std::size_t ceil_boundary(std::string_view text, std::size_t offset) {
  while (offset < text.size() && is_continuation(text[offset])) ++offset;
  return std::min(offset, text.size());
}

std::string Decoder::feed(std::string_view bytes) {
  std::string joined;
  if (!carried_.empty()) {
    joined = carried_ + std::string(bytes);
    bytes = joined;
  }
  std::size_t complete = bytes.size() - incomplete_tail(bytes);
  carried_ = bytes.substr(complete);
  return lossy(bytes.substr(0, complete));
}

std::string Decoder::finish() {
  return lossy(std::exchange(carried_, {}));
}

}  // namespace zuvo::utf8
