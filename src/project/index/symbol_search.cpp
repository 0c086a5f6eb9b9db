/*
 * Compares the query with every symbol of the ranked files, sorts the matches by how close they
 * are, then by file rank and line, and copies the best into hits that own their text.
 */
#include "project/index/symbol_search.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::index {
namespace {

// Sorted by declaration order, so the closest match must stay first.
enum class MatchLevel { Exact, IgnoringCase, Prefix, Substring };

// `lowered_query` must be `query` in lower case. For `get`, the name `Get` differs only in case,
// `getName` is a prefix match and `widget` a substring match.
std::optional<MatchLevel> match_level(std::string_view name, std::string_view query,
                                      std::string_view lowered_query) {
  if (name == query) return MatchLevel::Exact;
  size_t position = text::ascii_lower(name).find(lowered_query);
  if (position == std::string::npos) return std::nullopt;
  if (position > 0) return MatchLevel::Substring;
  return name.size() == query.size() ? MatchLevel::IgnoringCase : MatchLevel::Prefix;
}

struct Match {
  MatchLevel level;
  size_t file_position;
  const Symbol* symbol;
};

}  // namespace

std::vector<SymbolHit> search_symbols(const Ranking& ranking, std::string_view query,
                                      std::optional<SymbolKind> kind, size_t limit) {
  query = text::trim(query);
  // An empty query would otherwise match every name as a prefix.
  if (query.empty()) return {};
  auto lowered_query = text::ascii_lower(query);

  std::vector<Match> matches;
  for (size_t position = 0; position < ranking.files.size(); ++position) {
    for (const Symbol& symbol : ranking.files[position].entry->symbols) {
      if (kind && symbol.kind != *kind) continue;
      if (auto level = match_level(symbol.name, query, lowered_query))
        matches.push_back({*level, position, &symbol});
    }
  }
  std::ranges::stable_sort(matches, {}, [](const Match& match) {
    return std::tuple(match.level, match.file_position, match.symbol->line);
  });
  // Cut only after sorting, so the best remain; a limit of 0 still gives one hit.
  matches.resize(std::min(matches.size(), std::clamp<size_t>(limit, 1, max_symbol_hits)));

  std::vector<SymbolHit> hits;
  hits.reserve(matches.size());
  for (auto [level, position, symbol] : matches) {
    hits.push_back({symbol->name, ranking.files[position].entry->path, symbol->signature, symbol->parent,
                    symbol->line, symbol->kind});
  }
  return hits;
}

}  // namespace zuvo::index
