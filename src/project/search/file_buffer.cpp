/*
 * Reads a whole file into a buffer that grows for a large file and is kept for the next one.
 * read_unmarked builds on read and lets the byte-order mark choose between the bytes as they are
 * and a UTF-8 copy.
 */
#include "project/search/file_buffer.h"

#include "base/text.h"
#include "base/utf8.h"
#include "os/file.h"

namespace zuvo::search {
namespace {

// `high_byte` is the place of the high byte in each pair: 1 for little-endian, 0 for big-endian.
// An odd last byte is dropped.
std::string from_utf16(std::string_view bytes, std::size_t high_byte) {
  auto unit_at = [&](std::size_t at) -> char32_t {
    if (at + 1 >= bytes.size()) return 0;
    return static_cast<unsigned char>(bytes[at + high_byte]) << 8 |
           static_cast<unsigned char>(bytes[at + 1 - high_byte]);
  };
  std::string text;
  for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
    char32_t character = unit_at(at);
    // D83D DE00 becomes 0x10000 + (0x3D << 10 | 0x200) = 0x1F600. A surrogate without its partner
    // ends up as the replacement character.
    if ((character & 0xFC00) == 0xD800 && (unit_at(at + 2) & 0xFC00) == 0xDC00)
      character = 0x10000 + ((character & 0x3FF) << 10 | (unit_at(at += 2) & 0x3FF));
    utf8::append(text, character >= 0xD800 && character <= 0xDFFF ? utf8::replacement_character : character);
  }
  return text;
}

}  // namespace

std::optional<std::string_view> FileBuffer::read(std::string_view path) {
  auto file = os::File::open(path);
  if (!file) return std::nullopt;
  for (std::size_t filled = 0; filled <= size_limit_;) {
    auto count = file->read(std::span(bytes_).subspan(filled));
    if (!count) break;
    filled += *count;
    // A regular file gives less than was asked only at its end, so most files take one read.
    if (filled < bytes_.size() && filled <= size_limit_) return std::string_view(bytes_.data(), filled);

    auto info = file->info();
    if (!info || info->size > size_limit_) break;
    // The spare byte lets the next read fall short and so prove the end: for 100000 bytes it asks
    // for 34465 after the first 65536 and gets 34464.
    bytes_.resize(std::max<std::size_t>(info->size, filled) + 1);
  }
  return std::nullopt;
}

std::optional<std::string_view> FileBuffer::read_unmarked(std::string_view path) {
  auto bytes = read(path);
  if (!bytes) return std::nullopt;
  if (auto rest = text::strip_prefix(*bytes, "\xFF\xFE")) return transcoded_ = from_utf16(*rest, 1);
  if (auto rest = text::strip_prefix(*bytes, "\xFE\xFF")) return transcoded_ = from_utf16(*rest, 0);
  return text::strip_prefix(*bytes, "\uFEFF").value_or(*bytes);
}

}  // namespace zuvo::search
