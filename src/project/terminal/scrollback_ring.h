// The newest output of a terminal, as raw bytes. Every byte has a position: the number of bytes that came
// before it. Not synchronised.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace zuvo::terminal {

struct OutputSlice {
  std::uint64_t position = 0;  // of the first byte
  std::string bytes;

  std::uint64_t end() const { return position + bytes.size(); }
  bool operator==(const OutputSlice&) const = default;
};

class ScrollbackRing {
 public:
  // Takes its whole storage at once, zero-filled; the system maps each page only once output reaches it,
  // so a quiet terminal still costs little.
  explicit ScrollbackRing(std::size_t capacity);

  void push(std::string_view bytes);

  std::uint64_t start() const { return end_ - held(); }  // the oldest position still held
  std::uint64_t end() const { return end_; }

  // At most `limit` bytes from `cursor`, or from the nearest position that is held.
  OutputSlice read_since(std::uint64_t cursor, std::size_t limit = SIZE_MAX) const;
  OutputSlice read_newest(std::size_t limit = SIZE_MAX) const;

  // Lines end at line feeds, which are kept.
  std::string tail_lines(std::size_t count) const;

 private:
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  std::size_t held() const { return static_cast<std::size_t>(std::min<std::uint64_t>(end_, capacity_)); }

  std::size_t capacity_;
  std::unique_ptr<char[], Free> buffer_;  // position p lies at p % capacity_
  std::uint64_t end_ = 0;
};

}  // namespace zuvo::terminal
