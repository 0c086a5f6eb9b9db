/*
 * Shrinks a tool's output by a method picked from the tool's name, then measures and logs the
 * result. compress_tool_output lowers the name and calls shrink, which sends shell and web output
 * to the rule filters, file contents to the code compressor, and listings straight through. Empty
 * output and the Off level return early, unchanged and without a log line. No state is kept
 * between calls.
 */
#include "agent/compression/compress.h"

#include "agent/compression/builtin_filters.h"
#include "agent/compression/code.h"
#include "agent/compression/line_cap.h"
#include "base/log.h"
#include "base/text.h"

namespace zuvo::compression {
namespace {

// These names must be in lower case, since the tool's name is lowered before the lookup. The whole
// name has to match: "run_command" is in none of the lists and counts as unknown.
constexpr std::string_view shell_tools[] = {"run", "bash", "exec", "shell", "runshell", "execshell"};
constexpr std::string_view read_tools[] = {"read", "view", "readfile", "read_file"};
constexpr std::string_view listing_tools[] = {"ls", "grep", "glob", "list", "find", "tree"};
constexpr std::string_view web_tools[] = {"http", "fetch", "webfetch", "web_fetch"};

// The two views are for the log only. They point to literals, to the static filter list or to the
// language table, all of which outlive the call.
struct Shrunk {
  std::string_view strategy;
  std::string text;
  std::string_view detail;
};

Shrunk shrink(std::string_view tool, json::View arguments, std::string_view output, CompressionLevel level) {
  if (text::is_one_of(tool, shell_tools)) {
    auto filtered = apply_rule_filters(arguments["command"].text_or(), output, level);
    return {"shell", std::move(filtered.text), filtered.filter};
  }
  if (text::is_one_of(tool, read_tools)) {
    const auto& language =
        language_from_path(arguments[arguments["file_path"].exists() ? "file_path" : "path"].text_or());
    // The cap comes last, so the line budget is spent on the code that is left and not on
    // comments.
    return {"code", cap_lines(compress_code(output, language, level), level), language.name};
  }
  if (text::is_one_of(tool, web_tools)) {
    // There is no command here, so a fixed word is matched against the filters. Escapes are
    // removed here and again inside apply_rule_filters, so an escape that the first pass forms by
    // joining its neighbours goes as well.
    auto filtered = apply_rule_filters("webfetch", remove_ansi_escapes(output), level);
    return {"web", std::move(filtered.text), filtered.filter};
  }
  // Listings stay whole at each level, whereas an unknown tool's output is capped at the
  // aggressive one.
  if (text::is_one_of(tool, listing_tools)) return {"passthrough", std::string(output)};
  if (level == CompressionLevel::Aggressive) return {"unknown-capped", cap_lines(output, level)};
  return {"unknown", std::string(output)};
}

std::size_t count_lines(std::string_view text) {
  // A last line without a newline counts too: "a\nb" and "a\nb\n" both have 2 lines, and empty
  // text has 0.
  return text::count(text, "\n") + (text.empty() || text.ends_with('\n') ? 0 : 1);
}

}  // namespace

CompressionStats measure_compression(std::string_view before, std::string_view after) {
  auto before_bytes = static_cast<double>(before.size());
  // The sizes become doubles before the subtraction, because unsigned ones would wrap when the
  // text grew: 100 bytes turned into 150 give -50. The test for empty text avoids dividing zero by
  // zero.
  double savings =
      before.empty() ? 0 : (before_bytes - static_cast<double>(after.size())) * 100 / before_bytes;
  return {before.size(), after.size(), count_lines(before), count_lines(after), savings};
}

CompressionResult compress_tool_output(std::string_view tool, json::View arguments, std::string_view output,
                                       CompressionLevel level) {
  if (output.empty() || level == CompressionLevel::Off)
    return {std::string(output), measure_compression(output, output)};

  auto shrunk = shrink(text::ascii_lower(tool), arguments, output, level);
  // Must come before the return, which moves the text out of `shrunk`.
  auto stats = measure_compression(output, shrunk.text);
  log_line(
      "tool-output compressed tool={} level={} strategy={} detail={} before_bytes={} after_bytes={} "
      "before_lines={} after_lines={} savings_pct={:.1f}",
      tool, compression_level_text(level), shrunk.strategy, shrunk.detail, stats.before_bytes,
      stats.after_bytes, stats.before_lines, stats.after_lines, stats.savings_pct);
  return {std::move(shrunk.text), stats};
}

}  // namespace zuvo::compression
