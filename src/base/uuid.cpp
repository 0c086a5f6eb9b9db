#include "base/uuid.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/text.h"
#include "base/time.h"

namespace zuvo {
namespace {

constexpr std::size_t hyphen_offsets[] = {8, 13, 18, 23};

std::string hyphenated(std::string_view bytes) {
  std::string text = hex_encode(bytes.substr(0, 16));
  for (auto offset : hyphen_offsets) text.insert(offset, "-");
  return text;
}

std::string with_version(std::string bytes, int version) {
  bytes[6] = static_cast<char>((bytes[6] & 0x0F) | version << 4);
  bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
  return hyphenated(bytes);
}

// The time in milliseconds above a 12-bit counter.
std::uint64_t next_stamp() {
  static std::mutex mutex;
  static std::uint64_t last = 0;
  std::lock_guard lock(mutex);
  return last = std::max(last + 1, static_cast<std::uint64_t>(unix_millis()) << 12);
}

}  // namespace

std::string uuid_v4() {
  return with_version(random_bytes(16), 4);
}

std::string uuid_v5(std::string_view name_space, std::string_view name) {
  auto prefix = hex_decode(text::replace_all(name_space, "-", "")).value();
  return with_version(Hasher(HashKind::Sha1).update(prefix).update(name).finish(), 5);
}

std::string uuid_v7() {
  std::uint64_t stamp = next_stamp();
  auto head = hex_decode(fmt::format("{:012x}0{:03x}", stamp >> 12, stamp & 0xFFF)).value();
  return with_version(head + random_bytes(8), 7);
}

std::optional<std::string> parse_uuid(std::string_view text) {
  if (text.size() == 38 && text.starts_with('{') && text.ends_with('}')) text = text.substr(1, 36);
  if (text.size() == 45 && text.starts_with("urn:uuid:")) text.remove_prefix(9);

  std::string digits(text);
  if (text.size() == 36 && std::ranges::all_of(hyphen_offsets, [&](auto at) { return text[at] == '-'; }))
    std::erase(digits, '-');
  auto bytes = digits.size() == 32 ? hex_decode(digits) : std::nullopt;
  if (!bytes) return std::nullopt;
  return hyphenated(*bytes);
}

}  // namespace zuvo
