/*
 * Gives the index records their JSON form and keeps lists of file entries in order. Symbol and
 * FileEntry name their fields in `describe`, whereas a Reference has a Form of its own that makes
 * it a bare pair.
 */
#include "project/index/file_entry.h"

#include <algorithm>

#include "base/text.h"

// A pair of name and count, which keeps the cache file small.
template <>
struct zuvo::json::Form<zuvo::index::Reference> {
  static Result<index::Reference> read(const Value& value) {
    auto pair = View(value).items();
    // `["run", 3]` reads as the name `run` with count 3; any other number of items is an error.
    if (pair.size() != 2) return invalid_type(value, "a name and a count");
    auto count = TRY(from_value<uint32_t>(pair[1]));
    return index::Reference{TRY(from_value<std::string>(pair[0])), count};
  }

  static void write(const index::Reference& reference, Writer& writer) {
    write_to(writer, std::pair(std::string_view(reference.name), reference.count));
  }
};

namespace zuvo::index {

void Symbol::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("name", &Self::name);
  fields.required("kind", &Self::kind);
  fields.required("signature", &Self::signature);
  fields.required("line", &Self::line);
  fields.required("end_line", &Self::end_line);
  fields.optional("parent", &Self::parent);
}

void FileEntry::describe(Fields& fields) {
  fields.whole_arrays();
  fields.required("path", &Self::path);
  fields.required("mtime_ms", &Self::mtime_ms);
  fields.required("size", &Self::size);
  fields.optional("lang", &Self::lang);
  fields.required("parsed", &Self::parsed);
  fields.required("symbols", &Self::symbols);
  // Relies on the Form above, which must be declared before anything instantiates it for
  // Reference.
  fields.required("refs", &Self::refs);
}

std::optional<SymbolKind> symbol_kind_parse(std::string_view word) {
  auto lowered = text::ascii_lower(word);
  // These short forms are not among the JSON names, so they are matched before the lookup.
  if (lowered == "fn" || lowered == "func") return SymbolKind::Function;
  if (lowered == "constant") return SymbolKind::Const;
  return json::enum_named<SymbolKind>(lowered);
}

void sort_by_path(FileEntries& files) {
  // A list already in order is not sorted again. The sort must be stable, or the later of two
  // equal paths could end up first.
  if (!std::ranges::is_sorted(files, {}, &FileEntry::path))
    std::ranges::stable_sort(files, {}, &FileEntry::path);
  auto same_path = [](const FileEntry& left, const FileEntry& right) { return left.path == right.path; };
  // Going backwards, `unique` keeps the later duplicate and gathers the survivors at the back.
  // From a, b1, b2 it leaves a, b2 in the last two places, and `base()` points at a, so only the
  // first place is erased.
  files.erase(files.begin(), std::unique(files.rbegin(), files.rend(), same_path).base());
}

}  // namespace zuvo::index
