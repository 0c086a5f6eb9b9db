// Finds definitions by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/index/ranking.h"

namespace zuvo::index {

inline constexpr size_t max_symbol_hits = 30;

struct SymbolHit {
  std::string name;
  std::string path;
  std::string signature;
  std::optional<std::string> parent;
  uint32_t line = 0;
  SymbolKind kind{};

  bool operator==(const SymbolHit&) const = default;
};

// Exact matches first, then those that differ in ASCII case, then prefixes, then substrings; among equals,
// those of the more important file. The limit is held between 1 and `max_symbol_hits`.
std::vector<SymbolHit> search_symbols(const Ranking& ranking, std::string_view query,
                                      std::optional<SymbolKind> kind, size_t limit);

}  // namespace zuvo::index
