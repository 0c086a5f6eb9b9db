// Turns a description into a picture, and saves it in the workspace.
#pragma once

#include "agent/tools/tool.h"
#include "model/image_client.h"

namespace zuvo::tools {

// The error's text is shown to the model as it is.
using PictureSource = std::function<Result<model::GeneratedImage>(
    const std::string& prompt, const std::optional<std::string>& size, const Cancel&)>;

SharedTool generate_image_tool(PictureSource source);

}  // namespace zuvo::tools
