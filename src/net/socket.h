// TCP sockets on 127.0.0.1, whose waits end with a token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/task/cancel.h"
#include "os/descriptor.h"

namespace zuvo::net {

class Socket {
 public:
  // With port 0 the system picks a free one.
  static Result<Socket> listen(std::uint16_t port);
  static Result<Socket> connect(std::uint16_t port);

  // A connection that is waiting; never blocks. Small writes on it go out at once.
  Result<Socket> accept() const;

  // Appends what has arrived. False at the end of the stream, on a failure, or if the token ended first.
  bool receive(std::string& bytes, const Cancel& cancel) const;

  // Waits while the peer does not read. Sends nothing more once the token has ended.
  bool send(std::string_view bytes, const Cancel& cancel) const;

  // Tells the peer that nothing more will come.
  void end_sending() const;

  Result<std::uint16_t> port() const;
  int descriptor() const { return descriptor_.get(); }

 private:
  explicit Socket(int descriptor) : descriptor_(descriptor) {}

  // After a call that failed: whether it only had to wait, and may be tried again now.
  bool wait_for(short events, const Cancel& cancel) const;

  os::Descriptor descriptor_;
};

}  // namespace zuvo::net
