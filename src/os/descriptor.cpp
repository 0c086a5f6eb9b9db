/*
 * Closes an owned descriptor at most once, also when another is moved in over it.
 */
#include "os/descriptor.h"

#include <unistd.h>

namespace zuvo::os {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    close();
    number_ = other.release();
  }
  return *this;
}

void Descriptor::close() {
  // release() sets number_ to -1 first, so a second close() does nothing.
  if (number_ >= 0) ::close(release());
}

}  // namespace zuvo::os
