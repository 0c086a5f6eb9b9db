// The desktop process, from its entry to its exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/automation.h"

namespace zuvo::shell {

struct Launch {
  std::vector<std::string> arguments;  // without the program's own path
  std::string_view interface_archive;
  Automation automation = Automation::Refused;
};

int run(const Launch& launch);

}  // namespace zuvo::shell
