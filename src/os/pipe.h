// Our end of a stream to or from a child: a pipe or a pseudo-terminal. Every wait can be cancelled.
// One thread may read while another writes; close it only when neither does.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "os/descriptor.h"

namespace zuvo::os {

// The failure of a wait that `cancel` ended: ETIMEDOUT for its own deadline, otherwise ECANCELED.
Error interruption(const Cancel& cancel);

// False if the token ended first.
bool wait_until_readable(const Descriptor& descriptor, const Cancel& cancel);

class Pipe {
 public:
  Pipe() = default;
  explicit Pipe(Descriptor descriptor);

  // Waits for at least one byte. 0 is the end of the stream.
  Result<std::size_t> read(std::span<char> buffer, const Cancel& cancel) const;
  // Writes all of the bytes. Fails with EPIPE once the other end is gone.
  Result<> write(std::string_view bytes, const Cancel& cancel) const;

  // These never wait. They give nothing where they would have had to.
  Result<std::optional<std::size_t>> try_read(std::span<char> buffer) const;
  Result<std::optional<std::size_t>> try_write(std::string_view bytes) const;

  void close() { descriptor_.close(); }
  explicit operator bool() const { return static_cast<bool>(descriptor_); }
  const Descriptor& descriptor() const { return descriptor_; }

 private:
  Descriptor descriptor_;
};

// Cuts what a pipe delivers into lines of any length. The pipe must outlive it.
class LineReader {
 public:
  explicit LineReader(const Pipe& pipe) : pipe_(pipe) {}

  // The next line without its "\n" or "\r\n", invalid bytes read as U+FFFD. A last line needs no ending.
  // Nothing at the end of the stream, after a read error, or when the token ends.
  std::optional<std::string> next(const Cancel& cancel);

 private:
  const Pipe& pipe_;
  std::string buffered_;
  std::size_t start_ = 0;
};

}  // namespace zuvo::os
