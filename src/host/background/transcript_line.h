// Brings an event line down to a size that is worth storing.
#pragma once

#include "base/json.h"

namespace zuvo::host {

struct FittedLine {
  std::size_t bytes = 0;  // as JSON text
  bool lost_content = false;
};

// Leaves out inline images longer than `image_limit`, then shortens the longest texts until the line fits. If
// that is not enough, only the line's type, number and run remain.
FittedLine transcript_line_fit(json::Value& line, std::size_t line_limit, std::size_t image_limit);

}  // namespace zuvo::host
