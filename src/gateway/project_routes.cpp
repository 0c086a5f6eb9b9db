// Chat projects: instructions and files that every chat of the project is given.
#include <algorithm>
#include <ranges>

#include "base/regex.h"
#include "base/text.h"
#include "base/utf8.h"
#include "base/uuid.h"
#include "gateway/conversations.h"
#include "gateway/services.h"

namespace zuvo::gateway {
namespace {

constexpr std::string_view project_collection = "projects";
constexpr std::size_t file_text_budget = 400'000;  // bytes, over all the files of a project

// Each project has a collection of its own for files: project p1 keeps them under
// projects/p1/files, so one list call finds them all.
std::string files_of(std::string_view project_id) {
  return fmt::format("projects/{}/files", project_id);
}

// A chat without a projectId belongs to no project, as an empty optional equals no text.
bool belongs_to(const json::Object& chat, std::string_view project_id) {
  return json::View(chat)["projectId"].text() == project_id;
}

// Reads the project that the first wildcard of the route names, and turns a missing one into a 404
// that TRY passes on to the caller.
Served<json::Object> named_project(Request& request) {
  auto project = TRY(request.services.records->get(project_collection, request.parameters[0]));
  if (!project) return refuse(404, "This project no longer exists.");
  return *std::move(project);
}

Answer list_projects(Request& request) {
  auto& records = *request.services.records;
  // Read once and counted for each project, which spares a query of all chats per project.
  auto chats = TRY(records.list(chat_collection));
  json::Array listed;
  // Records come in the order in which they were first put, so the reverse shows the newest
  // project first. Editing a project does not move it.
  for (auto& project : TRY(records.list(project_collection)) | std::views::reverse) {
    auto id = json::View(project)["id"].text_or();
    project["chatCount"] = std::ranges::count_if(chats, [&](auto& chat) { return belongs_to(chat, id); });
    project["fileCount"] = TRY(records.list(files_of(id))).size();
    listed.push_back(std::move(project));
  }
  return listed;
}

// Only the three named texts are taken from the caller, so a body cannot replace id or createdAt.
// The title is checked after the merge: a change that leaves it out keeps the stored title and
// passes, while a new project without one gets a 400.
Answer save_project(Request& request, json::Object project, const json::Object& changes) {
  take_texts(project, changes, {"title", "description", "instructions"});
  if (text::is_blank(json::View(project)["title"].text_or())) return refuse(400, "A project needs a name.");
  project["updatedAt"] = timestamp();
  TRY(request.services.records->put(project_collection, json::View(project)["id"].text_or(), project));
  return project;
}

Answer create_project(Request& request) {
  auto body = TRY(request.json_body());
  return save_project(request, json::object({{"id", uuid_v4()}, {"createdAt", timestamp()}}), body);
}

Answer change_project(Request& request) {
  auto body = TRY(request.json_body());
  // Held from the read to the put, or two changes at once could each write back a copy that lacks
  // the other's edit. The body is read before, so a slow caller does not hold up the others.
  auto lock = request.services.records->lock();
  return save_project(request, TRY(named_project(request)), body);
}

Answer delete_project(Request& request) {
  auto& records = *request.services.records;
  const auto& id = request.parameters[0];
  // add_file takes the same lock, so no file can slip in between the listing and the removal and
  // be left without a project.
  auto lock = records.lock();
  // The project, its files and its chats go in one batch, so a failure leaves all of them in
  // place. A project with two files and no chats makes three removals.
  std::vector changes{Records::removing(project_collection, id)};
  for (const auto& file : TRY(records.list(files_of(id))))
    changes.push_back(Records::removing(files_of(id), json::View(file)["id"].text_or()));
  for (const auto& chat : TRY(records.list(chat_collection)))
    if (belongs_to(chat, id))
      std::ranges::move(removing_chat(json::View(chat)["id"].text_or()), std::back_inserter(changes));
  TRY(records.apply(std::move(changes)));
  return request.respond(204);
}

// The content is a view into the form, which must outlive the upload. The name is a copy.
struct Upload {
  std::string name;
  std::string_view content;
};

// A multipart form whose first field is the file. Its first line is the boundary.
std::optional<Upload> read_upload(std::string_view form) {
  static const Regex file_name(R"re(filename="([^"]*)")re");
  // The first empty line ends the headers of the part; the file's bytes start right after it.
  auto part = text::split_once(form, "\r\n\r\n");
  if (!part) return std::nullopt;
  auto head = utf8::lossy(part->first);
  auto name = file_name.find(head);
  // The line break before the boundary belongs to the boundary and not to the file. With --x as
  // the first line, "hi", a line break and "--x" give the content "hi".
  auto content = text::split_once(part->second, fmt::format("\r\n{}", text::first_line(head)));
  if (!name || !content) return std::nullopt;
  return Upload{std::string((*name)[1]), content->first};
}

// A PDF may be all ASCII, yet its text is not what it holds. Readers look for its header in the
// first 1024 bytes.
bool is_plain_text(std::string_view content) {
  // A zero byte is valid UTF-8, so it needs a test of its own.
  return !content.contains('\0') && utf8::is_valid(content) && !content.substr(0, 1024).contains("%PDF-");
}

Answer add_file(Request& request) {
  auto form = TRY(request.body());
  auto upload = read_upload(form);
  if (!upload) return refuse(400, "The request holds no file.");
  if (!is_plain_text(upload->content))
    return refuse(415, "Only text files can be added to a project without the hosted Zuvo service.");

  auto id = uuid_v4();
  // The size is that of the whole upload, while the text is cut to the budget: an upload of
  // 500,000 bytes is listed with that size but keeps at most 400,000 bytes of text.
  auto file = json::object({{"id", id},
                            {"name", upload->name},
                            {"size", upload->content.size()},
                            {"status", "ready"},
                            {"text", text::first_bytes(upload->content, file_text_budget)}});
  // The project is looked up under the lock, because it may have been deleted while the upload was
  // being read.
  auto lock = request.services.records->lock();
  TRY(named_project(request));
  TRY(request.services.records->put(files_of(request.parameters[0]), id, file));
  file.erase("text");
  return file;
}

Answer list_files(Request& request) {
  // An unknown project has no rows, so it gives an empty list and not a 404.
  auto files = TRY(request.services.records->list(files_of(request.parameters[0])));
  for (auto& file : files) file.erase("text");
  return json::Array(files.rbegin(), files.rend());
}

// Removing an id that is not there deletes no row and still answers 204.
Answer delete_file(Request& request) {
  TRY(request.services.records->remove(files_of(request.parameters[0]), request.parameters[1]));
  return request.respond(204);
}

}  // namespace

Served<std::string> project_instructions(Records& records, std::string_view project_id) {
  auto record = TRY(records.get(project_collection, project_id));
  if (!record) return "";
  json::View project(*record);
  auto instructions = fmt::format("## This chat belongs to the project \"{}\"\n\n{}",
                                  project["title"].text_or(), project["instructions"].text_or());
  std::string files;
  for (const auto& file : TRY(records.list(files_of(project_id))))
    files += fmt::format("\n\n### Project file: {}\n\n{}", json::View(file)["name"].text_or(),
                         json::View(file)["text"].text_or());
  // The budget cuts the joined files, oldest first, and does not count the instructions. Of two
  // files with 300,000 bytes each, the first stays whole and the second loses about two thirds.
  return instructions.append(text::first_bytes(files, file_text_budget));
}

void add_project_routes(Routes& routes) {
  routes.add("GET", "/projects", list_projects);
  routes.add("POST", "/projects", create_project);
  routes.add("PATCH", "/projects/*", change_project);
  routes.add("DELETE", "/projects/*", delete_project);
  routes.add("GET", "/projects/*/files", list_files);
  routes.add("POST", "/projects/*/files", add_file);
  routes.add("DELETE", "/projects/*/files/*", delete_file);
}

}  // namespace zuvo::gateway
