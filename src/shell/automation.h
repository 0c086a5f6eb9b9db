// Whether the window may be driven by WebDriver, as only the program for journeys allows.
#pragma once

namespace zuvo::shell {

enum class Automation { Refused, Allowed };

}  // namespace zuvo::shell
