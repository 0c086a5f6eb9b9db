// A real, unlocked and empty Secret Service on a session bus of its own. It ends with this object.
#pragma once

#include "os/process.h"
#include "support/temp_dir.h"

namespace zuvo::testing {

class SecretService {
 public:
  SecretService();

  // For DBUS_SESSION_BUS_ADDRESS.
  const std::string& bus_address() const { return bus_address_; }

  // Adds an entry of the application, as another program would.
  void store(const std::string& account, std::string_view secret) const;

 private:
  TempDir home_;
  os::Process session_;
  std::string bus_address_;
};

}  // namespace zuvo::testing
