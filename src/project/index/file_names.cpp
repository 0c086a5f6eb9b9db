/*
 * Judges files and folders by the text of their path alone, without touching the disk. The
 * lower-cased extension is the key to both the language and the list of skipped files, so those
 * tables are in lower case and without dots. The ranking factor looks at the whole path instead,
 * and multiplies the factors of the kinds that match.
 */
#include "project/index/file_names.h"

#include <algorithm>
#include <span>

#include "base/text.h"

namespace zuvo::index {
namespace {

using Words = std::span<const std::string_view>;

constexpr std::pair<std::string_view, Lang> languages[] = {
    {"rs", Lang::Rust}, {"ts", Lang::TypeScript}, {"mts", Lang::TypeScript}, {"cts", Lang::TypeScript},
    {"tsx", Lang::Tsx}, {"js", Lang::Tsx},        {"jsx", Lang::Tsx},        {"mjs", Lang::Tsx},
    {"cjs", Lang::Tsx}, {"py", Lang::Python},     {"pyi", Lang::Python},     {"go", Lang::Go},
};

constexpr std::string_view skipped_extensions[] = {
    "png",  "jpg",   "jpeg", "gif",    "webp",  "ico",  "icns", "bmp",   "pdf",  "zip", "gz",  "tgz",
    "xz",   "bz2",   "7z",   "rar",    "jar",   "wasm", "so",   "dylib", "dll",  "exe", "o",   "a",
    "lib",  "class", "pyc",  "woff",   "woff2", "ttf",  "otf",  "eot",   "mp3",  "mp4", "mov", "avi",
    "webm", "ogg",   "wav",  "sqlite", "db",    "bin",  "dmg",  "node",  "lock",
};

constexpr std::string_view skipped_folders[] = {
    ".git", ".venv",  ".next",  ".idea",    ".cache",      ".gradle",     "venv",         "dist",
    "Pods", "target", "vendor", "coverage", "third_party", "__pycache__", "node_modules",
};

// A kind of file, told by a segment of its lower-cased path or by a piece of its name.
struct PathKind {
  double factor;
  // Entries must be in lower case, since the path is lowered before it is matched. An empty list
  // matches nothing.
  std::vector<std::string_view> segments, name_pieces, name_endings, name_beginnings;

  // The path needs at least one segment, because the last is taken as the name. One sign of any
  // sort is enough.
  bool matches(Words path) const {
    auto name = path.back();
    // The file name is a segment too, so a file called just `test` matches as a folder `test`
    // would.
    return std::ranges::find_first_of(path, segments) != path.end() ||
           text::contains_any(name, name_pieces) ||
           std::ranges::any_of(name_endings, [&](auto ending) { return name.ends_with(ending); }) ||
           text::starts_with_any(name, name_beginnings);
  }
};

}  // namespace

std::string_view file_name(std::string_view path) {
  // Without a slash `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole path is the
  // name.
  return path.substr(path.rfind('/') + 1);
}

std::string file_extension(std::string_view path) {
  auto name = file_name(path);
  size_t dot = name.rfind('.');
  // `Makefile` and `.rs` end here; `x.rs.bak` goes on and gives `bak`.
  if (dot == 0 || dot == std::string_view::npos) return {};
  return text::ascii_lower(name.substr(dot + 1));
}

std::optional<Lang> lang_for_path(std::string_view path) {
  auto extension = file_extension(path);
  for (auto [candidate, lang] : languages) {
    if (candidate == extension) return lang;
  }
  return std::nullopt;
}

bool has_skipped_extension(std::string_view path) {
  return text::is_one_of(file_extension(path), skipped_extensions);
}

bool summary_dir_filter(std::string_view name) {
  // The name is passed on as it stands, not lowered, which is why the table spells `Pods` with its
  // capital.
  return !text::is_one_of(name, skipped_folders);
}

bool index_dir_filter(std::string_view name) {
  return summary_dir_filter(name) && name != "bower_components";
}

double file_name_factor(std::string_view path) {
  // The kinds hold vectors, so they are built on the first call and only read afterwards.
  static const PathKind tests{
      .factor = 0.3,
      .segments = {"e2e", "test", "spec", "tests", "specs", "mocks", "fixtures", "testdata", "__tests__",
                   "__mocks__"},
      .name_pieces = {".test.", ".spec."},
      .name_endings = {"_test.go", "_test.py", "_test.rs"},
      .name_beginnings = {"test_"},
  };
  static const PathKind generated{
      .factor = 0.2,
      .segments = {"gen", "vendor", "generated", "third_party", "node_modules", "__generated__"},
      .name_pieces = {".generated.", ".min."},
      .name_endings = {".pb.go", "_pb2.py", ".d.ts"},
  };
  static const PathKind main_source{
      .factor = 1.15,
      .segments = {"internal", "crates", "src", "lib", "pkg", "cmd", "app"},
  };

  auto lowered = text::ascii_lower(path);
  auto segments = text::split(lowered, "/");
  double factor = 1.0;
  for (const PathKind* kind : {&tests, &generated, &main_source}) {
    // A kind counts once however many of its signs match. `app/vendor/a.min.js` is generated and
    // main source, which gives 0.2 × 1.15 = 0.23; a path that matches no kind keeps 1.
    if (kind->matches(segments)) factor *= kind->factor;
  }
  return factor;
}

}  // namespace zuvo::index
