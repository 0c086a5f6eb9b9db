// The user's message of a run, as a model is given it.
#pragma once

#include <span>
#include <string_view>

#include "model/message.h"
#include "protocol/run_request.h"

namespace zuvo::pipeline {

// Plain text without attachments. Otherwise the prompt, then each image, each sound and each file's text.
model::MessageContent prompt_content_build(std::string_view prompt,
                                           std::span<const protocol::Attachment> attachments);

}  // namespace zuvo::pipeline
