/*
 * Builds the content of the user's message from the prompt and its attachments. The content type
 * and the data at hand decide whether an attachment becomes an image, a document or fenced text;
 * one that offers nothing usable is left out silently.
 */
#include "agent/pipeline/prompt_content.h"

#include "base/text.h"

namespace zuvo::pipeline {

model::MessageContent prompt_content_build(std::string_view prompt,
                                           std::span<const protocol::Attachment> attachments) {
  constexpr std::size_t max_file_chars = 100'000;
  if (attachments.empty()) return std::string(prompt);

  model::Blocks blocks;
  // The prompt comes first and stays, even if each attachment turns out to be unusable.
  blocks.emplace_back(model::TextBlock{std::string(prompt)});
  for (const auto& file : attachments) {
    if (file.content_type.starts_with("image/")) {
      // An image without data is skipped for good. A sound without data goes on to the last branch
      // and can still be given by its extracted text.
      if (file.data_base64.empty()) continue;
      blocks.emplace_back(
          model::ImageBlock{model::ContentSource::base64(file.content_type, file.data_base64)});
    } else if (file.content_type.starts_with("audio/") && !file.data_base64.empty()) {
      blocks.emplace_back(
          model::DocumentBlock{model::ContentSource::base64(file.content_type, file.data_base64), file.name});
    } else if (file.extracted_text && !text::is_blank(*file.extracted_text)) {
      auto shown = text::truncate_chars(*file.extracted_text, max_file_chars, "\n…[truncated]");
      blocks.emplace_back(model::TextBlock{fmt::format("``` {}\n{}\n```", file.name, shown)});
    }
  }
  return blocks;
}

}  // namespace zuvo::pipeline
