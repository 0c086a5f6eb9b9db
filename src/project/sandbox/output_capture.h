// Keeps the beginning and the end of an output of any length in bounded memory, and can save the whole of
// it to a file. Not synchronised: an owner that shares one locks around it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/utf8.h"
#include "os/file.h"

namespace zuvo::sandbox {

struct SpillTarget {
  Path folder;
  std::string stem;
};

struct SpillFile {
  Path path;
  os::File file;
};

// Creates "<stem>.txt", or the first free one of "<stem>-2.txt" to "<stem>-20.txt". Only the user can read
// it.
Result<SpillFile> spill_file_create(const SpillTarget& target);

struct CapturedText {
  std::string text;
  bool truncated = false;
  std::optional<Path> saved_to;  // the whole output, when it was truncated and could be saved

  bool operator==(const CapturedText&) const = default;
};

class OutputCapture {
 public:
  // Past `limit` bytes (at least 64) it keeps the first quarter and the newest three quarters.
  explicit OutputCapture(std::size_t limit, std::optional<SpillTarget> spill = std::nullopt);

  void push(std::string_view text);

  // Decodes bytes from outside and pushes them. Gives the text that they added.
  std::string push_bytes(std::string_view bytes);
  // Accounts for a last character that was cut short.
  void end_bytes() { push(decoder_.finish()); }

  CapturedText captured() const;

 private:
  void overflow();
  void save(std::string_view text);
  void append_to_tail(std::string_view text);

  std::size_t limit_;
  std::optional<SpillTarget> spill_target_;
  std::optional<SpillFile> spill_;
  utf8::Decoder decoder_;
  std::string head_;
  std::string tail_;  // may hold more than is shown, so that it is seldom shifted
  std::uint64_t omitted_ = 0;
  bool overflowed_ = false;
};

// The smallest limit under which a capture keeps at least `head` bytes from the start of a long output.
std::size_t limit_keeping_head(std::size_t head);

// The text itself, or its head and tail around a line that counts what was left out.
std::string output_truncate_middle(std::size_t limit, std::string_view text);

// The line, without its line feed, that stands between the head and the tail of a cut output.
std::string omission_line(std::uint64_t omitted_bytes);
// The bytes that such a line says were left out; none for any other line.
std::optional<std::uint64_t> omitted_bytes(std::string_view line);

}  // namespace zuvo::sandbox
