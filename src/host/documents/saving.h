// Puts what the interface produced on the disk. A save that fails leaves the earlier file as it was. Safe to
// call from any thread.
#pragma once

#include "host/desktop.h"

namespace zuvo::host {

struct Plan {
  std::string conversation_id;
  std::string title;
  std::string markdown;
};

// A conversation has one plan file, which keeps the name that its first title gave it.
Result<Path> save_plan(const Path& plans_folder, const Plan& plan);

// Asks the user where. Nothing when the dialog is dismissed.
Result<std::optional<Path>> save_document(Desktop& desktop, std::string_view file_name,
                                          std::string_view base64, const Cancel& cancel);

}  // namespace zuvo::host
