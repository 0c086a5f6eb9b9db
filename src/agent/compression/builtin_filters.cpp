/*
 * Compiles the built-in rule texts into one ordered list and sends a command's output through the
 * first filter that matches. Output loses its ANSI escapes first, then goes through the filter,
 * then through the line cap. Rules that fail to load are logged and skipped, so callers see no
 * error, only a shorter list.
 */
#include "agent/compression/builtin_filters.h"

#include "agent/compression/line_cap.h"
#include "agent/compression/resources.h"
#include "base/log.h"
#include "base/text.h"

namespace zuvo::compression {
namespace {

std::vector<CompiledFilter> load_builtin_filters() {
  // The last file matches every command.
  const RuleSource builtin_rule_files[] = {
      {"git", resources::git_toml},         {"cargo", resources::cargo_toml},
      {"npm", resources::npm_toml},         {"pnpm", resources::pnpm_toml},
      {"pytest", resources::pytest_toml},   {"docker", resources::docker_toml},
      {"generic", resources::generic_toml},
  };
  return load_filters(builtin_rule_files);
}

}  // namespace

std::vector<CompiledFilter> load_filters(std::span<const RuleSource> files) {
  std::vector<CompiledFilter> filters;
  for (auto [source, text] : files) {
    auto file = parse_rule_file(text, source);
    // A text that does not parse costs all its filters, while a pattern that does not compile
    // costs only the filter it belongs to.
    if (!file) {
      log_line("compression: builtin rules '{}' failed: {}", source, file.error().message);
      continue;
    }
    for (const auto& [name, definition] : file->filters) {
      if (auto filter = compile_filter(name, definition))
        filters.push_back(*std::move(filter));
      else
        log_line("compression: filter '{}' in {}: {}", name, source, filter.error().message);
    }
  }
  return filters;
}

const std::vector<CompiledFilter>& builtin_filters() {
  // Built on the first call, under the language's guarantee that concurrent callers wait for one
  // initialisation. It lives until the program ends, which keeps the filter names viewed by
  // FilteredOutput valid.
  static const auto filters = load_builtin_filters();
  return filters;
}

FilteredOutput apply_rule_filters(std::string_view command, std::string_view output, CompressionLevel level) {
  auto plain = remove_ansi_escapes(output);
  // The list's order is the precedence, so specific filters must come before general ones.
  // Trimming lets "  git log --stat" match a pattern anchored at its start.
  for (const auto& filter : builtin_filters())
    if (filter.match_command.matches(text::trim(command)))
      return {cap_lines(apply_filter(filter, plain), level), filter.name};
  // With no match the text is still stripped of escapes and capped, and the filter name stays
  // empty.
  return {cap_lines(plain, level)};
}

}  // namespace zuvo::compression
