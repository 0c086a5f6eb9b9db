// What the interface puts on the disk outside the workspace: plans, documents and new project folders.
#include "base/utf8.h"
#include "commands/areas.h"
#include "host/documents/saving.h"
#include "host/host.h"
#include "host/workspace/project_folders.h"

namespace zuvo::commands {
namespace {

Outcome<std::string> plan_save(const Call& call, std::string conversation_id, std::string title,
                               std::string markdown) {
  host::Plan plan{std::move(conversation_id), std::move(title), std::move(markdown)};
  // A path may hold bytes that are not UTF-8, while the reply has to be text, so the conversion is
  // a lossy one. The text can then differ from the real path.
  return utf8::lossy(TRY(host::save_plan(call.host.options.plans_folder(), plan)).native());
}

Outcome<std::optional<std::string>> document_save(const Call& call, const std::string& file_name,
                                                  const std::string& base64) {
  auto file = TRY(host::save_document(call.desktop, file_name, base64, call.cancel));
  // Saving ends in one of three ways: an error, which TRY has already returned; no file, which is
  // a success without a value; or the path of the file.
  if (!file) return std::nullopt;
  return utf8::lossy(file->native());
}

Outcome<std::string> workspace_create_default_folder(const Call&, const std::string& name) {
  return utf8::lossy(TRY(host::create_project_folder(name)).native());
}

}  // namespace

void add_saving_commands(CommandTable& table) {
  table.add("document_save", {"fileName", "base64Data"}, document_save);
  table.add("plan_save", {"conversationId", "title", "markdown"}, plan_save);
  table.add("workspace_create_default_folder", {"name"}, workspace_create_default_folder);
}

}  // namespace zuvo::commands
