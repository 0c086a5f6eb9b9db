/*
 * Turns bytes into hexadecimal, base64 and percent-escaped text and back. The hex and percent
 * decoders share hex_pair, and both base64 encoders share one bit buffer loop. Malformed hex gives
 * nullopt, malformed base64 an error that names the fault, and a malformed percent escape is
 * copied through.
 */
#include "base/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text.h"

namespace zuvo {
namespace {

constexpr std::string_view base64_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t not_base64 = 0xFF;

// The alphabet turned round at compile time: indexed by a byte, it gives the six-bit value. Real
// values end at 63, so the marker 0xFF cannot be mistaken for one.
constexpr auto base64_values = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(not_base64);
  for (std::uint8_t value = 0; value < 64; ++value)
    values[static_cast<unsigned char>(base64_alphabet[value])] = value;
  return values;
}();

std::optional<char> hex_pair(std::string_view pair) {
  // The last piece of an odd-length text has one digit and fails here. A leading '+' is refused
  // before the number parser sees it.
  if (pair.size() != 2 || pair[0] == '+') return std::nullopt;
  return text::parse_number<unsigned char>(pair, 16);
}

}  // namespace

std::string hex_encode(std::string_view bytes) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) text += {digits[byte >> 4], digits[byte & 15]};
  return text;
}

std::optional<std::string> hex_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t offset = 0; offset < text.size(); offset += 2) {
    auto byte = hex_pair(text.substr(offset, 2));
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

std::string base64_encode(std::string_view bytes) {
  // Filled with '=' in advance, so whatever the loop leaves unwritten is already the padding.
  std::string text((bytes.size() + 2) / 3 * 4, '=');
  char* out = text.data();
  std::uint32_t bits = 0;
  int held = 0;
  for (unsigned char byte : bytes) {
    bits = bits << 8 | byte;
    // Old bits stay in `bits` above the `held` ones, and the mask drops them.
    for (held += 8; held >= 6; held -= 6) *out++ = base64_alphabet[bits >> (held - 6) & 63];
  }
  // The leftover bits are shifted up to a full symbol. For "a" (0x61), the loop writes 24, "Y",
  // and keeps two bits; these become 16, "Q", and the result is "YQ==".
  if (held > 0) *out = base64_alphabet[bits << (6 - held) & 63];
  return text;
}

std::string base64url_encode(std::string_view bytes) {
  std::string text = base64_encode(bytes);
  std::erase(text, '=');
  std::ranges::replace(text, '+', '-');
  std::ranges::replace(text, '/', '_');
  return text;
}

Result<std::string> base64_decode(std::string_view text) {
  auto symbols = text::trim_end(text, "=");
  std::string bytes(symbols.size() * 6 / 8, '\0');
  char* out = bytes.data();
  std::uint32_t bits = 0;
  int held = 0;
  // Taken by reference, because the error gets the offset from the symbol's address.
  for (const char& symbol : symbols) {
    auto code = static_cast<unsigned char>(symbol);
    if (base64_values[code] == not_base64)
      return fail("Invalid symbol {}, offset {}.", code, &symbol - symbols.data());
    bits = bits << 6 | base64_values[code];
    if ((held += 6) >= 8) *out++ = static_cast<char>(bits >> (held -= 8));
  }
  // One symbol past a group of four holds six bits, too few for a byte.
  if (symbols.size() % 4 == 1) return fail("Invalid input length: {}", symbols.size());
  // The full length must be the symbol count rounded up to a multiple of four: "YQ==" passes,
  // "YQ=" does not.
  if (text.size() != (symbols.size() + 3) / 4 * 4) return fail("Invalid padding");
  // Bits left over must be zero, or two texts would decode alike: "YR==" leaves 0001 and fails.
  // With nothing left over the mask is zero, so back() is not reached on empty input.
  if ((bits & ((1U << held) - 1)) != 0)
    return fail("Invalid last symbol {}, offset {}.", static_cast<int>(symbols.back()), symbols.size() - 1);
  return bytes;
}

std::string percent_encode(std::string_view bytes, std::string_view keep) {
  std::string text;
  for (char byte : bytes) {
    auto code = static_cast<unsigned char>(byte);
    if (text::is_ascii_alphanumeric(code) || std::string_view("-._~").contains(byte) || keep.contains(byte))
      text.push_back(byte);
    else
      text += fmt::format("%{:02X}", code);
  }
  return text;
}

std::string percent_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    auto escaped = text[offset] == '%' ? hex_pair(text.substr(offset + 1, 2)) : std::nullopt;
    bytes.push_back(escaped.value_or(text[offset]));
    // Skips the two digits, and the loop skips the "%". After a bad escape only the "%" is passed,
    // so "%%41" gives "%A".
    if (escaped) offset += 2;
  }
  return bytes;
}

}  // namespace zuvo
