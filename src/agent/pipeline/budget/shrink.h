// The two ways in which a result is made smaller while it keeps its shape.
#pragma once

#include <cstdint>

#include "agent/pipeline/budget/spill_writer.h"
#include "base/json.h"

namespace zuvo::pipeline {

// Condenses a command's "stdout" and "stderr", where the original can be saved.
void condense_streams(json::Value& result, SpillWriter& spill);

// Shares `budget` among the long texts and arrays in the result, and cuts those that exceed their share.
// `written_size` is the length of the result as JSON. False when nothing was cut.
bool cut_long_members(json::Value& result, std::uint64_t written_size, std::uint64_t budget,
                      SpillWriter& spill);

}  // namespace zuvo::pipeline
