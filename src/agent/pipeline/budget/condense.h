// Shortens command output of a known form without losing what matters in it: a diff keeps its changes, JSON
// records become a table, and a log keeps its ends and its warnings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuvo::pipeline {

// Nothing for a short text, for one of no known form, and when less than two fifths would be saved.
std::optional<std::string> result_condense(std::string_view text);

}  // namespace zuvo::pipeline
