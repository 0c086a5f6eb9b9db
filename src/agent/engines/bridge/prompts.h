// What the two outside engines are told in the same way. They remember nothing between runs, so each run
// hands over the earlier conversation as part of one text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "protocol/run_request.h"

namespace zuvo::bridge {

// The newest turns that fit, the new message, and the text of each attached document.
std::string flatten_conversation_prompt(const protocol::RunRequest& request);

// The attachments that travel beside that text.
std::vector<const protocol::Attachment*> attached_images(const protocol::RunRequest& request);

// With a blank line between each two. Empty ones are left out.
std::string join_paragraphs(std::initializer_list<std::string_view> paragraphs);
inline std::string_view only_if(bool wanted, std::string_view paragraph) {
  return wanted ? paragraph : "";
}

}  // namespace zuvo::bridge
