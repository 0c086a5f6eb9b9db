/*
 * Cuts one archive into an index of packed files and answers request paths from it. Reading only
 * makes views into the archive; a file is unpacked anew each time it is asked for, and nothing
 * unpacked is kept. A request path is first brought into the form of the index's keys and then
 * tried against several candidates.
 */
#include "shell/page_assets.h"

#include <brotli/decode.h>

#include "base/encoding.h"
#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::shell {
namespace {

constexpr std::pair<std::string_view, std::string_view> content_types[] = {
    {".html", "text/html"},   {".js", "text/javascript"}, {".mjs", "text/javascript"},
    {".css", "text/css"},     {".svg", "image/svg+xml"},  {".png", "image/png"},
    {".woff2", "font/woff2"}, {".woff", "font/woff"},     {".ttf", "font/ttf"},
};

std::string_view content_type_of(std::string_view path) {
  for (auto [extension, type] : content_types)
    if (path.ends_with(extension)) return type;
  return "text/plain";
}

// "/docs//a%20b/" becomes "/docs/a b", and "/" becomes "/index.html". Decoding comes before
// splitting, so an encoded slash separates parts too.
std::string key_for(std::string_view request_path) {
  auto decoded = utf8::lossy(percent_decode(text::strip_suffix(request_path, "/").value_or(request_path)));
  auto parts = text::split(decoded, "/");
  std::erase_if(parts, [](std::string_view part) { return part.empty(); });
  return parts.empty() ? "/index.html" : "/" + text::join(parts, "/");
}

Result<std::string> unpack(std::string_view packed, std::size_t size) {
  std::string bytes(size, '\0');
  // `size` goes in as the room in `bytes` and comes out as the number of bytes written. A file
  // that needs more room than its index line states fails here.
  if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const std::uint8_t*>(packed.data()), &size,
                              reinterpret_cast<std::uint8_t*>(bytes.data())) != BROTLI_DECODER_RESULT_SUCCESS)
    return fail("the embedded file is damaged");
  return bytes;
}

}  // namespace

Result<PageAssets> PageAssets::read(std::string_view archive) {
  auto halves = text::split_once(archive, "\n\n");
  if (!halves) return fail("the interface archive has no index");
  auto [index, files] = *halves;

  PageAssets assets;
  for (auto line : text::lines(index)) {
    auto fields = text::split(line, "\t");
    // Fills fields that a line lacks with empty views, so that fields[1] to fields[3] can be read.
    fields.resize(4);
    auto packed_size = text::parse_number<std::size_t>(fields[1]);
    auto size = text::parse_number<std::size_t>(fields[2]);
    if (!packed_size || !size || *packed_size > files.size()) return fail("the interface archive is damaged");
    assets.entries_.emplace(fields[0], Entry{files.substr(0, *packed_size), *size});
    // The index holds no offsets: each file starts where the one before ended. With packed sizes
    // 10 and 20, the second file is bytes 10 to 29.
    files.remove_prefix(*packed_size);
    if (!fields[3].empty()) assets.script_hashes_.push_back(fields[3]);
  }
  return assets;
}

Result<PageAsset> PageAssets::resolve(std::string_view request_path) const {
  auto key = key_for(request_path);
  // The order decides: "/about" finds "/about.html" before it falls back to the page.
  for (const auto& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    auto found = entries_.find(candidate);
    if (found == entries_.end()) continue;
    auto bytes = TRY(unpack(found->second.packed, found->second.size));
    // The path is taken from the table, whose view points into the archive; `key` ends with this
    // call.
    return PageAsset{found->first, content_type_of(found->first), std::move(bytes)};
  }
  return fail("asset not found: {}", key);
}

}  // namespace zuvo::shell
