/*
 * Answers questions about a workspace entry from the text of its path or name alone, without
 * touching the disk. The two type lookups share one path: final_component finds the last real
 * name, look_up lower-cases its extension, and the first matching table row gives the answer. The
 * display name goes through final_component as well, so trailing slashes are treated alike
 * everywhere.
 */
#include "protocol/file_names.h"

#include <span>

#include "base/text.h"
#include "base/utf8.h"

namespace zuvo::protocol {
namespace {

// Extensions are stored in lower case with their dot, because look_up lower-cases only the path's
// side before comparing.
struct ByExtension {
  std::string_view extension;
  std::string_view answer;
};

constexpr ByExtension image_types[] = {
    {".png", "image/png"},    {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},    {".webp", "image/webp"},   {".bmp", "image/bmp"},
    {".ico", "image/x-icon"}, {".svg", "image/svg+xml"}, {".avif", "image/avif"},
};

constexpr ByExtension media_kinds[] = {
    {".mp3", "audio"}, {".wav", "audio"},  {".m4a", "audio"},  {".aac", "audio"}, {".ogg", "audio"},
    {".oga", "audio"}, {".opus", "audio"}, {".flac", "audio"}, {".mp4", "video"}, {".m4v", "video"},
    {".mov", "video"}, {".ogv", "video"},  {".webm", "video"},
};

// Looks past a final "/" or "/.". Empty for the root and for a path that ends in "..".
std::filesystem::path final_component(const std::filesystem::path& path) {
  // The root is left out of the loop, so "/" leaves this empty. "/a/b/." yields "a", "b" and ".",
  // and the last one kept is "b".
  std::filesystem::path last;
  for (const auto& component : path.relative_path()) {
    if (!component.empty() && component != ".") last = component;
  }
  // What ".." names depends on the folders above it, which the text alone can't settle.
  return last == ".." ? std::filesystem::path() : last;
}

std::optional<std::string_view> look_up(std::span<const ByExtension> table,
                                        const std::filesystem::path& path) {
  // A name that is only a dot and letters, such as ".png", has no extension to std::filesystem and
  // so finds no row, while "Photo.PNG" gives ".png".
  std::string extension = text::ascii_lower(final_component(path).extension().native());
  for (const auto& row : table) {
    // The answer views a string literal, so it stays valid after the path is gone.
    if (row.extension == extension) return row.answer;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> image_mime_for_path(const std::filesystem::path& path) {
  return look_up(image_types, path);
}

std::optional<std::string_view> media_kind_for_path(const std::filesystem::path& path) {
  return look_up(media_kinds, path);
}

std::string workspace_display_name(const std::filesystem::path& folder) {
  std::filesystem::path name = final_component(folder);
  // A Linux file name may hold bytes that are not UTF-8, hence the conversion before it is shown.
  return name.empty() ? "workspace" : utf8::lossy(name.native());
}

bool workspace_walk_filter(std::string_view name) {
  // The match is exact and case-sensitive: ".github" and "Node_Modules" are still walked.
  return name != "node_modules" && name != ".git";
}

}  // namespace zuvo::protocol
