#include "agent/tools/files/read_file.h"

#include <algorithm>

#include "agent/tools/arguments.h"
#include "agent/tools/files/line_stream.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::tools {
namespace {

constexpr std::uint64_t default_lines = 2000;
constexpr std::uint64_t most_lines = 5000;
constexpr std::uint64_t default_width = 2000;
constexpr std::uint64_t least_width = 20;
constexpr std::uint64_t most_width = 100'000;
constexpr std::size_t output_chars_cap = 120'000;
constexpr std::size_t most_clipped_lines_listed = 20;
constexpr std::size_t nul_probe_bytes = 8192;
constexpr std::uint64_t line_count_scan_limit = 64 << 20;
constexpr std::uint64_t default_bytes = 20'000;
constexpr std::uint64_t most_bytes = 200'000;

struct Request {
  bool is_by_bytes() const { return byte_offset || byte_limit; }

  std::string path;
  std::optional<std::uint64_t> offset, limit, start_line, end_line, byte_offset, byte_limit, max_line_chars;
  bool line_numbers = false;
};

Checked<Request> read_request(json::View arguments) {
  Request request{TRY(required_path(arguments))};
  for (auto [key, number] : {std::pair{"offset", &request.offset},
                             {"limit", &request.limit},
                             {"startLine", &request.start_line},
                             {"endLine", &request.end_line},
                             {"byteOffset", &request.byte_offset},
                             {"byteLimit", &request.byte_limit},
                             {"maxLineChars", &request.max_line_chars}})
    *number = TRY(tool_arg_opt_uint(arguments, key));
  request.line_numbers = TRY(tool_arg_opt_bool(arguments, "lineNumbers"));

  if (request.is_by_bytes() && (request.offset || request.limit || request.start_line || request.end_line))
    return invalid("byteOffset/byteLimit cannot be combined with offset/limit/startLine/endLine");
  if (request.offset && request.start_line)
    return invalid("pass either `offset` or its alias `startLine`, not both");
  if (request.limit && request.end_line)
    return invalid("pass either `limit` or `endLine` (with startLine/offset), not both");
  return request;
}

template <class T>
Checked<T> or_read_error(Result<T> result) {
  return or_failed(std::move(result), AgentToolError::ReadError);
}

Checked<os::File> open_file(const sandbox::PathGuard& guard, const std::string& path) {
  auto file = guard.open(path);
  if (!file && guard.folder(path))
    return failed(AgentToolError::ReadError, path + " is a directory; use list_dir");
  return or_failed(std::move(file), AgentToolError::NotFound);
}

Checked<> refuse_binary(std::string_view bytes, const Request& request) {
  if (!bytes.contains('\0')) return {};
  return failed(AgentToolError::BinaryFile,
                request.path + " looks like a binary file (contains NUL bytes) and cannot be read as text");
}

// How many bytes at the end of a full window begin a character that the window cut, judged by the lead
// byte alone, so that the next window starts on it.
std::size_t cut_character(std::string_view window) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(4, window.size()); ++back) {
    auto lead = static_cast<unsigned char>(window[window.size() - back]);
    if (lead >= 0x80 && lead < 0xC0) continue;
    std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return needed > back ? back : 0;
  }
  return 0;
}

ToolResult read_byte_window(os::File& file, std::uint64_t size, const Request& request) {
  auto offset = request.byte_offset.value_or(0);
  auto limit = std::min(request.byte_limit.value_or(default_bytes), most_bytes);
  if (size > 0 && offset >= size)
    return invalid(fmt::format("byteOffset {} is beyond the end of the file ({} bytes)", offset, size));
  TRY(or_read_error(file.seek(std::min(offset, size))));
  auto bytes = TRY(or_read_error(file.read_all(limit)));
  TRY(refuse_binary(bytes, request));

  // Both ends move inwards to whole characters, so that successive windows rejoin exactly.
  std::size_t start = offset > 0 ? std::min<std::size_t>(utf8::ceil_boundary(bytes, 0), 3) : 0;
  auto window = std::string_view(bytes).substr(start);
  if (bytes.size() == limit) window.remove_suffix(cut_character(window));

  auto end = offset + start + window.size();
  auto result = json::object({{"content", utf8::lossy(window)},
                              {"byteStart", offset + start},
                              {"byteEnd", end},
                              {"totalBytes", size},
                              {"truncated", end < size}});
  if (end < size) result["hint"] = fmt::format("continue with byteOffset={}", end);
  return result;
}

struct ShownLines {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> clipped;
  bool reached_cap = false;
};

Result<ShownLines> show_lines(LineStream& stream, std::uint64_t first, std::uint64_t count,
                              const Request& request) {
  auto width = std::clamp(request.max_line_chars.value_or(default_width), least_width, most_width);
  ShownLines shown;
  std::size_t output_chars = 0;
  while (shown.lines.size() < count && !(shown.reached_cap = output_chars >= output_chars_cap)) {
    auto line = TRY(stream.read_line_capped(4 * width));
    if (!line) break;
    auto number = first + shown.lines.size();
    auto decoded = utf8::lossy(line->kept);
    std::string text(text::first_chars(decoded, width));
    if (text.size() < decoded.size() || line->length > line->kept.size()) {
      if (shown.clipped.size() < most_clipped_lines_listed) shown.clipped.push_back(number);
      text += fmt::format("… [+{} bytes clipped; slice with byteOffset/byteLimit]",
                          line->length - std::min<std::uint64_t>(line->length, text.size()));
    }
    if (request.line_numbers) text = fmt::format("{}\t{}", number, text);
    output_chars += text::count_chars(text) + 1;
    shown.lines.push_back(std::move(text));
  }
  return shown;
}

Result<json::Object> describe_window(LineStream& stream, std::uint64_t first, std::uint64_t count,
                                     const Request& request) {
  auto skipped = TRY(stream.skip_lines(first - 1));
  auto shown = TRY(show_lines(stream, first, count, request));
  bool truncated = !TRY(stream.peek()).empty();
  auto last = first - 1 + shown.lines.size();
  auto total = TRY(stream.count_lines_to_end(line_count_scan_limit));
  if (total) *total += skipped + shown.lines.size();

  auto result = json::object({{"content", text::join(shown.lines, "\n")},
                              {"startLine", first},
                              {"endLine", last},
                              {"totalLines", total},
                              {"truncated", truncated}});
  if (!shown.clipped.empty()) {
    result["lineTruncated"] = true;
    result["truncatedLines"] = json::to_value(shown.clipped);
  }
  if (skipped < first - 1)
    result["hint"] = fmt::format("offset {} is beyond the end of the file ({} lines)", first, skipped);
  if (truncated)
    result["hint"] = fmt::format("continue with offset={}{}", last + 1,
                                 shown.reached_cap ? " (output size cap reached before the line limit)" : "");
  return result;
}

ToolResult read_line_window(os::File& file, std::uint64_t size, const Request& request,
                            const Cancel& cancel) {
  auto first = std::max<std::uint64_t>(request.offset.value_or(request.start_line.value_or(1)), 1);
  if (request.end_line && *request.end_line < first)
    return invalid(fmt::format("endLine ({}) must be >= start line ({})", *request.end_line, first));
  auto count = request.end_line ? *request.end_line - first + 1 : request.limit.value_or(default_lines);

  LineStream stream(file, cancel);
  TRY(refuse_binary(TRY(or_read_error(stream.peek())).substr(0, nul_probe_bytes), request));
  auto result = TRY(or_read_error(
      describe_window(stream, first, std::clamp<std::uint64_t>(count, 1, most_lines), request)));
  result["sizeBytes"] = json::to_value(size);
  return result;
}

}  // namespace

ToolResult read_file(const ToolCall& call) {
  const auto* guard = TRY(call.workspace());
  auto request = TRY(read_request(call.arguments));
  auto file = TRY(open_file(*guard, request.path));
  auto size = TRY(or_read_error(file.info())).size;
  return request.is_by_bytes() ? read_byte_window(file, size, request)
                               : read_line_window(file, size, request, call.cancel);
}

}  // namespace zuvo::tools
