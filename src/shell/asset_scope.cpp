/*
 * Answers requests for files on disk, limited to those that were allowed one by one. A request
 * path is decoded and resolved, looked up in the set, and then read whole or in part. Both allow
 * and the lookup resolve names in the same way, without which they would not meet. Failures end as
 * a status: 403 outside the scope, 416 for a range that cannot be met, 404 when reading fails.
 */
#include "shell/asset_scope.h"

#include <gio/gio.h>

#include "base/encoding.h"
#include "base/regex.h"
#include "base/text.h"
#include "os/file.h"
#include "shell/glib.h"

namespace zuvo::shell {
namespace {

// A player that asks for "the rest" gets this much, and asks again.
constexpr std::uint64_t largest_part = 4 << 20;

struct ByteRange {
  std::uint64_t first;
  std::uint64_t length;
};

std::optional<ByteRange> parse_range(std::string_view header, std::uint64_t size) {
  static const Regex form("^bytes=([0-9]*)-([0-9]*)$");
  auto match = form.find(text::trim(header));
  if (!match) return std::nullopt;
  auto from = text::parse_number<std::uint64_t>((*match)[1]);
  auto to = text::parse_number<std::uint64_t>((*match)[2]);

  // Without a start, the second number counts back from the end: "bytes=-200" of 1000 bytes starts
  // at 1000 - 200 = 800. The inner min makes a count beyond the size start at 0, where the
  // subtraction would otherwise wrap.
  std::uint64_t first = from.value_or(size - std::min(size, to.value_or(0)));
  // Also refuses every range of an empty file, so size - 1 below cannot wrap.
  if (first >= size) return std::nullopt;
  // Both ends are inclusive. "bytes=900-5000" of 1000 bytes is cut to 900 to 999, which makes 999
  // - 900 + 1 = 100 bytes.
  std::uint64_t last = from && to ? std::min(*to, size - 1) : size - 1;
  if (last < first) return std::nullopt;
  return ByteRange{first, std::min(last - first + 1, largest_part)};
}

std::string content_type_of(const Path& file) {
  // Guessed from the name alone, as no content is passed.
  return take_text(g_content_type_guess(file.c_str(), nullptr, 0, nullptr));
}

Result<SchemeResponse> read(const Path& path, std::string_view range_header) {
  auto file = TRY(os::File::open(path));
  auto size = TRY(file.info()).size;
  SchemeResponse response{.content_type = content_type_of(path), .headers = {{"Accept-Ranges", "bytes"}}};
  if (range_header.empty()) {
    response.body = TRY(file.read_all());
    return response;
  }

  auto range = parse_range(range_header, size);
  if (!range)
    return SchemeResponse{.status = 416, .headers = {{"Content-Range", fmt::format("bytes */{}", size)}}};
  TRY(file.seek(range->first));
  response.status = 206;
  response.body = TRY(file.read_all(range->length));
  // The last position is inclusive again: first 900 and length 100 give "bytes 900-999/1000".
  response.headers["Content-Range"] =
      fmt::format("bytes {}-{}/{}", range->first, range->first + range->length - 1, size);
  return response;
}

}  // namespace

void AssetScope::allow(const Path& file) {
  // Resolved before the lock is taken, so that a slow disk does not hold up other threads.
  auto resolved = os::canonical_or_same(file);
  std::lock_guard lock(mutex_);
  files_.insert(std::move(resolved));
}

// Compares paths as they are, so the caller must pass a resolved one.
bool AssetScope::allows(const Path& file) const {
  std::lock_guard lock(mutex_);
  return files_.contains(file);
}

std::optional<AssetScope::File> AssetScope::file_for(std::string_view request_path) const {
  // Resolved now, so that an allowed name which has since become a link leads nowhere.
  auto file = os::canonical_or_same(percent_decode(text::strip_prefix(request_path, "/").value_or("")));
  if (!allows(file)) return std::nullopt;
  auto content_type = content_type_of(file);
  return File{std::move(file), std::move(content_type)};
}

SchemeResponse AssetScope::respond(std::string_view request_path, std::string_view range) const {
  auto file = file_for(request_path);
  if (!file) return {.status = 403};
  return read(file->path, range).value_or(SchemeResponse{.status = 404});
}

}  // namespace zuvo::shell
