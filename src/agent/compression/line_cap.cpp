/*
 * Shortens a text to a line budget, which the compression level sets at 300 or 600. The first half
 * of the budget is kept whatever it holds, and after that just lines that look structural, with
 * markers for the gaps.
 */
#include "agent/compression/line_cap.h"

#include "agent/compression/code.h"
#include "base/text.h"

namespace zuvo::compression {
namespace {

bool is_structural(std::string_view line) {
  return line == "{" || line == "}" || text::starts_with_any(line, {"pub ", "export "}) || is_import(line) ||
         is_signature(line);
}

}  // namespace

std::string cap_lines(std::string_view text, CompressionLevel level) {
  return truncate_structured(text, level == CompressionLevel::Aggressive ? 300 : 600);
}

std::string truncate_structured(std::string_view text, std::size_t budget) {
  auto lines = text::lines(text);
  if (lines.size() <= budget) return std::string(text);

  std::string kept;
  std::size_t retained = 0;
  std::size_t skipped = 0;
  // Stops one line short of the budget, leaving room for the closing marker, but always reads the first.
  auto limit = budget == 0 ? 0 : budget - 1;
  for (auto line : lines) {
    if (retained < budget / 2 || is_structural(text::trim(line))) {
      // The exchange resets the count, so a gap is reported once, just before the line that ends
      // it.
      if (skipped > 0) kept += fmt::format("    // ... {} lines omitted\n", std::exchange(skipped, 0));
      kept.append(line).push_back('\n');
      ++retained;
    } else {
      ++skipped;
    }
    if (retained >= limit) break;
  }
  // Reached with a budget of 0 and a single structural line, where nothing was left out.
  if (retained == lines.size()) return std::string(text);
  return kept + fmt::format("// ... {} more lines (total: {})", lines.size() - retained, lines.size());
}

}  // namespace zuvo::compression
