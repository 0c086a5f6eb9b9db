/*
 * Builds the single text that a run hands to an engine and picks the pictures that go beside it.
 * Earlier turns are gathered from the newest backwards until a character budget is spent, then
 * placed in their original order ahead of the new message, with the attachments after it. Images
 * stay out of the text and are chosen by attached_images, which passes over one without data, so
 * such an image appears in neither.
 */
#include "agent/engines/bridge/prompts.h"

#include <deque>

#include "base/text.h"

namespace zuvo::bridge {
namespace {

constexpr std::size_t history_chars = 24'000;
constexpr std::size_t turn_chars = 4'000;
constexpr std::size_t attachment_chars = 20'000;

bool is_image(const protocol::Attachment& attachment) {
  return attachment.content_type.starts_with("image/");
}

std::deque<std::string> newest_turns(const std::vector<protocol::HistoryMessage>& history) {
  std::deque<std::string> turns;
  std::size_t left = history_chars;
  for (auto message = history.rbegin(); message != history.rend(); ++message) {
    auto turn = fmt::format("{}: {}", message->role == "assistant" ? "Assistant" : "User",
                            text::truncate_chars(message->content, turn_chars));
    auto length = text::count_chars(turn);
    // Stops at the first turn that does not fit instead of skipping it, so the kept turns have no
    // gap before the newest. The role label counts too: of six user turns of exactly 4,000
    // characters, five take 20,030 and the sixth needs 4,006 where 3,970 are left.
    if (length > left) break;
    left -= length;
    turns.push_front(std::move(turn));
  }
  return turns;
}

}  // namespace

std::string flatten_conversation_prompt(const protocol::RunRequest& request) {
  std::string prompt;
  if (auto turns = newest_turns(request.history); !turns.empty()) {
    prompt = fmt::format("Earlier in this conversation:\n\n{}\n\n---\n\nNew message from the user:\n",
                         text::join(turns, "\n\n"));
  }
  prompt += request.prompt;
  for (const auto& attachment : request.attachments) {
    const auto& content = attachment.extracted_text;
    bool has_text = content && !text::is_blank(*content);
    // These engines take pictures and text only; the model should know that it was given a sound.
    if (attachment.content_type.starts_with("audio/") && !has_text) {
      prompt += fmt::format("\n\n[The attachment {} is a sound, which cannot be passed to you here.]",
                            attachment.name);
      continue;
    }
    if (is_image(attachment) || !has_text) continue;
    prompt +=
        fmt::format("\n\n``` {}\n{}\n```", attachment.name, text::truncate_chars(*content, attachment_chars));
  }
  return prompt;
}

std::vector<const protocol::Attachment*> attached_images(const protocol::RunRequest& request) {
  std::vector<const protocol::Attachment*> images;
  for (const auto& attachment : request.attachments) {
    if (is_image(attachment) && !attachment.data_base64.empty()) images.push_back(&attachment);
  }
  return images;
}

std::string join_paragraphs(std::initializer_list<std::string_view> paragraphs) {
  std::vector<std::string_view> kept(paragraphs);
  // Without this an empty paragraph would leave a double gap. "a", "" and "b" give "a", one blank
  // line, "b".
  std::erase(kept, "");
  return text::join(kept, "\n\n");
}

}  // namespace zuvo::bridge
