// Downloaded archives. Each input is read as it is, and as the content of a gzip file, since hardly any
// change to compressed bytes gets as far as the tar headers.
#include "os/archive.h"

#include <boost/crc.hpp>

#include "fuzz/fuzzer.h"

namespace zuvo {
namespace {

void append_little_endian(std::string& bytes, std::uint32_t number, int size) {
  for (int index = 0; index < size; ++index) bytes += static_cast<char>(number >> (8 * index));
}

// One block that is stored without compression.
std::string gzip_of(std::string_view content) {
  content = content.substr(0, UINT16_MAX);
  boost::crc_32_type checksum;
  checksum.process_bytes(content.data(), content.size());

  std::string bytes("\x1f\x8b\x08\0\0\0\0\0\0\x03\x01", 11);
  append_little_endian(bytes, content.size(), 2);
  append_little_endian(bytes, ~content.size(), 2);
  bytes += content;
  append_little_endian(bytes, checksum.checksum(), 4);
  append_little_endian(bytes, content.size(), 4);
  return bytes;
}

// Callers decide by an entry's size whether to read it, so it may never hold more.
Result<> read_entries(std::string_view bytes) {
  auto reader = TRY(os::TarReader::from_memory(bytes));
  while (auto entry = TRY(reader.next())) {
    if (entry->kind != os::TarEntry::Kind::File || entry->size > 1 << 20) continue;
    REQUIRE(TRY(reader.read_all()).size() <= entry->size);
  }
  return {};
}

}  // namespace

void fuzz(std::string_view bytes) {
  std::ignore = read_entries(bytes);
  std::ignore = read_entries(gzip_of(bytes));
}

}  // namespace zuvo
