/*
 * Asks a given picture source for an image and saves it in the workspace. The workspace, prompt
 * and size are checked before the source is called, so a refused call never reaches it. The file's
 * name is settled afterwards, because its extension may depend on the type that comes back.
 */
#include "agent/tools/files/generate_image.h"

#include "agent/tools/arguments.h"
#include "agent/tools/resources.h"
#include "base/text.h"

namespace zuvo::tools {
namespace {

constexpr std::size_t prompt_chars = 4000;
constexpr std::size_t slug_chars = 40;
constexpr std::string_view sizes[] = {"1024x1024", "1536x1024", "1024x1536", "1792x1024", "1024x1792"};
constexpr std::pair<std::string_view, std::string_view> extensions[] = {
    {"image/jpeg", ".jpg"}, {"image/jpg", ".jpg"}, {"image/gif", ".gif"}, {"image/webp", ".webp"}};

std::string_view extension_for(std::string_view mime_type) {
  for (auto [type, extension] : extensions)
    if (text::equal_ignoring_ascii_case(type, mime_type)) return extension;
  // Types outside the table, PNG among them, get this extension.
  return ".png";
}

// Works byte by byte, so non-ASCII characters act as separators, and a run of separators gives one
// dash: "A robot, waving!" becomes "a-robot-waving".
std::string image_slug(std::string_view prompt) {
  std::string slug;
  for (char byte : text::ascii_lower(prompt)) {
    if (slug.size() == slug_chars) break;
    if (text::is_ascii_alphanumeric(static_cast<unsigned char>(byte)))
      slug += byte;
    else if (!slug.empty() && !slug.ends_with('-'))
      slug += '-';
  }
  // The dash to trim comes from closing punctuation or from the cut at 40 characters.
  return slug.empty() ? "image" : std::string(text::trim_end(slug, "-"));
}

std::string destination(std::string asked, std::string_view prompt, std::string_view mime_type) {
  if (asked.empty()) asked = "generated/" + image_slug(prompt);
  // An extension that was asked for is kept, whatever the image's type.
  return Path(asked).has_extension() ? asked : asked.append(extension_for(mime_type));
}

// Gives nothing for an absent or empty size, which leaves the choice to the source, and an error
// for an unknown one.
Checked<std::optional<std::string>> read_size(json::View arguments) {
  auto size = arguments["size"].text_or();
  if (size.empty()) return std::nullopt;
  if (!text::is_one_of(size, sizes)) return invalid("size must be one of " + text::join(sizes, ", "));
  return size;
}

ToolResult generate_image(const ToolCall& call, const PictureSource& source) {
  const auto* guard = TRY(call.workspace());
  auto prompt = trimmed_text(call.arguments["prompt"]);
  if (prompt.empty()) return invalid("prompt must be a description of the image");
  if (text::count_chars(prompt) > prompt_chars)
    return invalid(fmt::format("prompt is longer than {} characters", prompt_chars));

  // The inner TRY returns on a bad size before source is called.
  auto picture = TRY(or_failed(source(prompt, TRY(read_size(call.arguments)), call.cancel)));
  if (picture.bytes.empty()) return failed("the image service returned an empty image");
  // Checked again because the call may have been cancelled while the picture was being made.
  if (call.cancel.cancelled()) return failed("cancelled before the image was saved");

  auto path = destination(trimmed_text(call.arguments["path"]), prompt, picture.media_type);
  TRY(or_failed(guard->write(path, picture.bytes), "Could not save the image: "));
  return json::object({{"path", path},
                       {"mimeType", picture.media_type},
                       {"bytes", picture.bytes.size()},
                       {"note", "Saved. Reference this path from the code you write."}});
}

}  // namespace

SharedTool generate_image_tool(PictureSource source) {
  return make_tool(
      ToolSpec::built_in(resources::generate_image_json),
      [source = std::move(source)](const ToolCall& call) { return generate_image(call, source); });
}

}  // namespace zuvo::tools
