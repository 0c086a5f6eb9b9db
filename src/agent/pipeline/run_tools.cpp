/*
 * Assembles the tools of a run and narrows them to what the model may see. Connected tools are
 * gathered first and passed to the builder, which adds them to the core, browser, process and
 * conversation tools. The offer is then taken from that set by mode and trimmed by name for
 * untrusted projects and for planning. The filters change the list they are given, not the tool
 * set it came from.
 */
#include "agent/pipeline/run_tools.h"

#include <algorithm>
#include <iterator>

#include "agent/pipeline/tool_servers.h"
#include "agent/tools/browser/browser_tools.h"
#include "agent/tools/conversation/ask_user.h"
#include "agent/tools/conversation/remember.h"
#include "agent/tools/files/generate_image.h"
#include "agent/tools/processes/process_tools.h"
#include "base/text.h"
#include "model/image_client.h"

namespace zuvo::pipeline {
namespace {

using protocol::RunMode;

constexpr std::string_view command_tools[] = {"run_command",    "process_start", "process_write",
                                              "process_output", "process_list",  "process_stop",
                                              "process_close"};
constexpr std::string_view other_mutating_tools[] = {"edit_file", "write_file", "run_tests",
                                                     "generate_image"};
constexpr std::string_view read_only_tools[] = {"read_file", "list_dir", "glob",
                                                "grep",      "repo_map", "symbol_search"};

void remove_named(ToolList& tools, std::span<const std::string_view> names) {
  std::erase_if(tools, [&](const auto& tool) { return text::is_one_of(tool->name(), names); });
}

std::vector<std::string> rule_texts(const protocol::ResolvedInstructions& instructions) {
  std::vector<std::string> texts;
  for (const auto& rule : instructions.rules) texts.push_back(rule.text);
  for (const auto& rule : instructions.scoped_rules) texts.push_back(rule.text);
  return texts;
}

// The filter works on a list, so the set is listed, filtered and built anew; the whole set stays
// as it was.
tools::ToolSet read_only_part(const tools::ToolSet& whole) {
  auto kept = whole.all();
  tools_keep_read_only(kept);
  tools::ToolSet part;
  for (auto& tool : kept) part.add(std::move(tool));
  return part;
}

// The closure shares ownership of the client, which therefore lives at least as long as the
// closure that calls it.
tools::SharedTool image_tool(std::shared_ptr<const model::ImageClient> client) {
  return tools::generate_image_tool(
      [client = std::move(client)](const std::string& prompt, const std::optional<std::string>& size,
                                   const Cancel& cancel) { return client->generate(prompt, size, cancel); });
}

}  // namespace

ToolList connected_tools(RunServices& services, const protocol::RunRequest& request,
                         const Workspace& workspace, const EventSink& events, const Cancel& cancel) {
  auto tools = mcp_connect_run_servers(services, request, workspace, events, cancel);
  std::ranges::move(picture_tools(services, request), std::back_inserter(tools));
  return tools;
}

// When no client can be had, the result is an empty list rather than an error, so callers can
// append it without a test.
ToolList picture_tools(const RunServices& services, const protocol::RunRequest& request) {
  auto client = model::image_client_start(request, services.access_token);
  if (!client) return {};
  return {image_tool(std::move(client))};
}

tools::ToolSet run_tools_build(const RunServices& services, const protocol::RunRequest& request,
                               const Workspace& workspace, const ToolList& connected) {
  // Must outlive `instructions`, which refers to it when the request brings none.
  const protocol::ResolvedInstructions none;
  const auto& instructions = request.instructions ? *request.instructions : none;
  bool acts = request.mode == RunMode::Agent || request.mode == RunMode::Build;

  auto set = tools::tools_core_set_with_skill(services.tools, instructions.skills);
  tools::browser_tools_register(set, services.tools->browsers.browser_session_get(request.run_id));
  if (services.process_host)
    tools::process_tools_register(set, services.process_host, request.run_id, services.tools);
  // Remembering needs a mode that acts and a project that is not read-only; the tool is given the
  // texts of the rules already in force.
  if (acts && workspace && !workspace->read_only) set.add(tools::remember_tool(rule_texts(instructions)));
  if (request.allow_user_questions && (acts || request.mode == RunMode::Plan))
    set.add(tools::ask_user_tool());
  // Connected tools join before the read-only cut below, so it applies to them as well.
  for (const auto& tool : connected) set.add(tool);
  return request.read_only_tools ? read_only_part(set) : set;
}

ToolList tools_offered(const tools::ToolSet& tools, RunMode mode, const Workspace& workspace) {
  auto offered = tools.offered_in(mode);
  // The two cuts add up. Planning in an untrusted project loses both lists of names; planning in a
  // trusted one loses only the command tools here, and whether an edit tool is offered rests with
  // offered_in.
  if (workspace && workspace->read_only) tools_remove_mutating(offered);
  if (mode == RunMode::Plan) tools_remove_command_tools(offered);
  return offered;
}

void tools_remove_mutating(ToolList& tools) {
  remove_named(tools, command_tools);
  remove_named(tools, other_mutating_tools);
}

void tools_remove_command_tools(ToolList& tools) {
  remove_named(tools, command_tools);
}

void tools_keep_read_only(ToolList& tools) {
  // Both the name and the class must fit. A server's tool that calls itself grep but has the class
  // Mcp is dropped, and so is a Read tool whose name is not listed.
  std::erase_if(tools, [](const auto& tool) {
    return !text::is_one_of(tool->name(), read_only_tools) ||
           tool->spec().tool_class != policy::ToolClass::Read;
  });
}

std::vector<tools::ToolDefinition> definitions_of(const ToolList& tools) {
  std::vector<tools::ToolDefinition> definitions;
  for (const auto& tool : tools) definitions.push_back(tool->spec().definition());
  return definitions;
}

}  // namespace zuvo::pipeline
