// The picture of a project that a model reads: its folders, then its most important files with the
// signatures of their most important symbols.
#pragma once

#include <span>
#include <string>

#include "project/index/ranking.h"

namespace zuvo::index {

// `focus` holds pieces of paths or identifiers that lift the files and symbols which contain them. A token
// counts as four characters, and what does not fit is left out in whole lines.
std::string render_repo_map(const Ranking& ranking, std::span<const std::string> focus, size_t budget_tokens,
                            const BuildProgress& progress);

}  // namespace zuvo::index
