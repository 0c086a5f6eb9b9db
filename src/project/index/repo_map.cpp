/*
 * Renders a ranking as text within a character budget derived from the token budget. The folder
 * layout comes first and is held to a fifth of the budget; the closing index line is set aside
 * before any file is shown. What remains goes to file blocks in order of score, after the focus
 * words have raised some files. For each file, symbols are chosen by importance, put back in line
 * order and cut to the room left.
 */
#include "project/index/repo_map.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/text.h"
#include "project/index/tally.h"

namespace zuvo::index {
namespace {

constexpr size_t chars_per_token = 4;
constexpr size_t layout_share_divisor = 5;
constexpr size_t listed_subfolders = 4;
constexpr size_t symbols_per_file = 12;
constexpr size_t symbols_per_focused_file = 24;
// Once less room than this is left, the first file that does not fit ends the map.
constexpr size_t least_useful_room = 120;
constexpr double path_focus_factor = 6;
constexpr double name_focus_factor = 3;

// Holds the focus words trimmed and in lower case, so that matching ignores ASCII case. Blank
// words are dropped, because an empty string is contained in every name. Without words nothing
// matches, and the ranking's own order stands.
class Focus {
 public:
  explicit Focus(std::span<const std::string> words) {
    for (const std::string& word : words) {
      if (!text::is_blank(word)) words_.push_back(text::ascii_lower(text::trim(word)));
    }
  }

  bool matches(std::string_view name) const {
    return !words_.empty() && text::contains_any(text::ascii_lower(name), words_);
  }

 private:
  std::vector<std::string> words_;
};

std::string index_line(const BuildProgress& progress) {
  auto state = progress.complete ? "complete files"
                                 : fmt::format("partial {}/{} files (still indexing; call again for more)",
                                               progress.parsed, progress.code_files);
  return fmt::format(
      "[index: {}]\nUse grep to find usages and read_file to open a file; line numbers are 1-based.\n",
      state);
}

std::string folder_line(Tally::Item folder, const Tally& subfolders) {
  std::vector<std::string> largest;
  for (auto [name, count] : subfolders.largest(listed_subfolders))
    largest.push_back(fmt::format("{}/ {}", name, count));
  return fmt::format("  {}/ ({} files){}{}\n", folder.name, folder.count, largest.empty() ? "" : ": ",
                     text::join(largest, ", "));
}

std::string layout_section(const Ranking& ranking, size_t budget) {
  Tally folders;
  // The keys are views into the entries' paths, which outlive this function.
  std::map<std::string_view, Tally> subfolders;
  for (const RankedFile& file : ranking.files) {
    auto top = text::split_once(file.entry->path, "/");
    if (!top) continue;
    folders.add(top->first);
    if (auto second = text::split_once(top->second, "/")) subfolders[top->first].add(second->first);
  }

  std::string section = "Layout:\n";
  // Each file below a folder added exactly one to `folders`, so the difference is the number of
  // files in the root and cannot go below zero.
  if (size_t in_root = ranking.files.size() - folders.total(); in_root > 0) {
    section += fmt::format("  ./ ({} files at the top level)\n", in_root);
  }
  for (Tally::Item folder : folders.largest()) {
    // For a folder without subfolders the lookup creates an empty tally, and its line then ends
    // after the file count.
    auto line = folder_line(folder, subfolders[folder.name]);
    if (text::count_chars(section) + text::count_chars(line) > budget) return section + "  ...\n";
    section += line;
  }
  return section;
}

struct Candidate {
  const FileEntry* entry;
  double score;
  size_t symbol_limit;
};

// The files that have symbols, in the order in which the map shows them.
std::vector<Candidate> candidates(const Ranking& ranking, const Focus& focus) {
  std::vector<Candidate> files;
  auto is_focused = [&](const Symbol& symbol) { return focus.matches(symbol.name); };
  for (auto [entry, score] : ranking.files) {
    if (entry->symbols.empty()) continue;
    // A match in the path takes precedence over one in a symbol name, and the two factors are not
    // combined. A file scoring 0.02 rises to 0.12 by its path or to 0.06 by a symbol, so only the
    // former overtakes an unfocused file at 0.1.
    if (focus.matches(entry->path)) {
      files.push_back({entry, path_focus_factor * score, symbols_per_focused_file});
    } else {
      double factor = std::ranges::any_of(entry->symbols, is_focused) ? name_focus_factor : 1;
      files.push_back({entry, factor * score, symbols_per_file});
    }
  }
  std::ranges::stable_sort(files, std::greater(), &Candidate::score);
  return files;
}

struct ChosenSymbol {
  const Symbol* symbol;
  bool focused;
  uint32_t references;
};

// The focused symbols and then the most mentioned ones, shown in the order of their lines.
std::vector<ChosenSymbol> choose_symbols(const Candidate& file, const Focus& focus,
                                         const ReferenceGraph& graph) {
  std::vector<ChosenSymbol> chosen;
  chosen.reserve(file.entry->symbols.size());
  for (const Symbol& symbol : file.entry->symbols) {
    chosen.push_back({&symbol, focus.matches(symbol.name), graph.reference_count(symbol.name)});
  }
  // Left and right are swapped for focus and references, which puts the highest first, but not for
  // the line, so equal symbols stay in source order. This order decides which symbols survive the
  // cut to the limit.
  std::ranges::stable_sort(chosen, [](const ChosenSymbol& left, const ChosenSymbol& right) {
    return std::tie(right.focused, right.references, left.symbol->line) <
           std::tie(left.focused, left.references, right.symbol->line);
  });
  chosen.resize(std::min(chosen.size(), file.symbol_limit));
  std::ranges::stable_sort(chosen, {}, [](const ChosenSymbol& each) { return each.symbol->line; });
  return chosen;
}

// The path and as many symbol lines as fit in `room` characters; empty if not even one does.
std::string file_block(std::string_view path, const std::vector<ChosenSymbol>& symbols, size_t room) {
  auto heading = fmt::format("{}:\n", path);
  size_t used = text::count_chars(heading);
  std::string lines;
  for (const ChosenSymbol& each : symbols) {
    const Symbol& symbol = *each.symbol;
    auto line = fmt::format("{}{}: {}\n", symbol.parent ? "    " : "  ", symbol.line, symbol.signature);
    used += text::count_chars(line);
    // Stops at the first line that does not fit, even if a shorter one follows. As the symbols
    // come in line order, those furthest down the file are left out.
    if (used > room) break;
    lines += line;
  }
  return lines.empty() ? lines : heading + lines;
}

}  // namespace

std::string render_repo_map(const Ranking& ranking, std::span<const std::string> focus_words,
                            size_t budget_tokens, const BuildProgress& progress) {
  size_t budget = budget_tokens * chars_per_token;
  auto closing = index_line(progress);
  auto map = fmt::format("Repo map (files ranked by importance; symbols shown as signatures)\n{}\n",
                         layout_section(ranking, budget / layout_share_divisor));
  // Measured on the finished text, so whatever the layout does not use goes to the files. The
  // `min` keeps the unsigned subtraction from wrapping when the budget is already spent.
  size_t room = budget - std::min(budget, text::count_chars(map) + text::count_chars(closing) + 1);

  Focus focus(focus_words);
  for (const Candidate& file : candidates(ranking, focus)) {
    auto block = file_block(file.entry->path, choose_symbols(file, focus, ranking.graph), room);
    // An empty block with more room left only skips this file, since a later one may have shorter
    // lines.
    if (block.empty() && room < least_useful_room) break;
    // A block never exceeds `room`, so this cannot wrap.
    room -= text::count_chars(block);
    map += block;
  }
  return map + closing;
}

}  // namespace zuvo::index
