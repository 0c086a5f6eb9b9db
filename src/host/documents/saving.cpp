/*
 * Writes a plan or a user-chosen document to disk, with both paths ending in replace_target.
 * save_plan works out the file itself: it looks in the plans folder for a name that ends in the
 * conversation's tag, and builds a new name from the title only when none is there. save_document
 * decodes and measures the data first, then lets the desktop ask for a place, and names the step
 * that failed in its error.
 */
#include "host/documents/saving.h"

#include "base/encoding.h"
#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "os/file_info.h"
#include "os/file_replacement.h"
#include "os/folder.h"
#include "os/user_folders.h"

namespace zuvo::host {
namespace {

constexpr std::size_t max_plan_bytes = 2 << 20;
constexpr std::size_t max_document_bytes = 32 << 20;
constexpr std::size_t max_tag_length = 8;
constexpr std::size_t max_slug_length = 48;
constexpr std::size_t max_name_chars = 120;

std::unexpected<Error> could_not(std::string_view verb, const Path& path, const Error& cause) {
  return fail("could not {} {}: {}", verb, utf8::lossy(path.native()), cause.message);
}

// The id "3f2a9c1e-77b0" gives "3f2a9c1e", and "../" has no letter or digit left and gives "chat".
// The result holds only ASCII letters and digits, so it cannot add a folder to the file name.
std::string conversation_tag(std::string_view id) {
  static const Regex others("[^A-Za-z0-9]+");
  auto tag = others.replace_all(id, "").substr(0, max_tag_length);
  return tag.empty() ? "chat" : tag;
}

std::string plan_title_slug(std::string_view title) {
  static const Regex others("[^a-z0-9]+");
  auto joined = others.replace_all(text::ascii_lower(title), "-");
  // The end is trimmed after the cut because the cut can leave a hyphen last: 47 letters, a hyphen
  // and more text are cut to 48 characters and end up as 47.
  auto slug = text::trim_end(text::trim_start(joined, "-").substr(0, max_slug_length), "-");
  return std::string(slug.empty() ? "plan" : slug);
}

// A folder that cannot be read is searched no further, and then the plan takes a new file.
Path plan_file(const Path& folder, const Plan& plan) {
  auto suffix = fmt::format("-{}.md", conversation_tag(plan.conversation_id));
  auto ends_so = [&](std::string_view name) { return utf8::lossy(name).ends_with(suffix); };
  // Matching the suffix alone lets a plan with a changed title find the file of its first title.
  if (auto found = os::find_in_folder(folder, ends_so).value_or(std::nullopt)) return folder / found->name;
  return folder / (plan_title_slug(plan.title) + suffix);
}

std::string proposed_name(std::string_view file_name) {
  static const Regex unsafe(R"([\p{Cc}"*/:<>?\\|])");
  // Replacing comes before trimming, so "../..\x" becomes "..-..-x" and then "-..-x", while "..."
  // loses all its dots and becomes "document".
  auto safe = unsafe.replace_all(file_name, "-");
  auto name = text::first_chars(text::trim(text::trim(safe), "."), max_name_chars);
  return std::string(name.empty() ? "document" : name);
}

Result<void, os::ReplaceFailure> replace_target(const Path& path, std::string_view bytes) {
  // Resolving first means that a link stays a link and the file it points to gets the new bytes.
  auto target = os::canonical_or_same(path);
  if (os::is_folder(target))
    return fail(os::ReplaceFailure{os::ReplaceFailure::Step::Create, Error::from_errno(EISDIR)});
  return os::replace_file_in_steps(target, bytes, os::Access::Ordinary);
}

std::string_view verb_for(os::ReplaceFailure::Step step) {
  switch (step) {
    case os::ReplaceFailure::Step::Create:
      return "create";
    case os::ReplaceFailure::Step::Write:
      return "write";
    case os::ReplaceFailure::Step::Finish:
      return "finish";
  }
  std::unreachable();
}

}  // namespace

Result<Path> save_plan(const Path& plans_folder, const Plan& plan) {
  if (plan.markdown.size() > max_plan_bytes) return fail("That plan is too large to save.");
  if (auto created = os::create_folders(plans_folder); !created)
    return could_not("create", plans_folder, created.error());
  auto file = plan_file(plans_folder, plan);
  if (auto written = replace_target(file, plan.markdown); !written)
    return could_not("write", file, written.error().error);
  return file;
}

Result<std::optional<Path>> save_document(Desktop& desktop, std::string_view file_name,
                                          std::string_view base64, const Cancel& cancel) {
  // Data that does not decode, or is too large once decoded, fails before the user is asked for a
  // place.
  auto bytes = TRY(with_prefix("invalid document data: ", base64_decode(base64)));
  if (bytes.size() > max_document_bytes) return fail("That document is too large to save.");

  FileDialog dialog{.kind = FileDialog::Kind::SaveFile,
                    .suggested_name = proposed_name(file_name),
                    .start_folder = os::downloads_folder()};
  auto chosen = desktop.choose_files(dialog, cancel);
  if (!chosen && chosen.error().kind == DialogError::Kind::NotLocal)
    return fail("that location cannot be saved to: {}", chosen.error().message);
  if (!chosen) return fail("the save window failed: {}", chosen.error().message);
  if (chosen->empty()) return std::nullopt;

  const auto& file = chosen->front();
  if (auto written = replace_target(file, bytes); !written)
    return could_not(verb_for(written.error().step), file, written.error().error);
  return file;
}

}  // namespace zuvo::host
