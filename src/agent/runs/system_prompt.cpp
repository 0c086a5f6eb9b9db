/*
 * Puts together the system prompt of a run as one Markdown string, out of fixed texts and the
 * facts of the request, the open project and the tools on offer. system_prompt_build makes a
 * builder for a single use, whose steps append to one shared string, so the order of the calls is
 * the order of the sections. Much of the text about tools hangs on offers_tool, so that what the
 * model is told follows from what it was given. A null workspace means that no project is open,
 * and the steps that look into it test for that first.
 */
#include "agent/runs/system_prompt.h"

#include <algorithm>
#include <array>

#include "agent/loop/carried_sections.h"
#include "agent/runs/prompt_texts.h"
#include "agent/runs/resources.h"
#include "project/instructions/run_instructions.h"

namespace zuvo::runs {
namespace {

using protocol::RunMode;

// The description completes the "Current mode" line, and the label goes into sentences such as "in
// Ask mode".
struct ModeWords {
  std::string_view description;
  std::string_view label;
};

// In the order of RunMode.
constexpr auto mode_words = std::to_array<ModeWords>({
    {"chat (conversation only)", "Chat"},
    {"ask (answer questions about the code, do not modify it)", "Ask"},
    {"plan (produce a step-by-step plan before any edit)", "Plan"},
    {"agent (inspect and change the workspace to complete the task)", "Agent"},
    {"build (execute an approved plan)", "Build"},
});

// Keeps a reference, a pointer and a span to what the caller owns, so it must not outlive the call
// that made it.
class PromptBuilder {
 public:
  PromptBuilder(const protocol::RunRequest& request, const sandbox::PathGuard* workspace,
                std::span<const tools::ToolDefinition> offered)
      : request_(request), workspace_(workspace), offered_(offered) {}

  // Callable on an rvalue only, because it moves the finished text out and leaves the builder
  // spent.
  std::string build(index::SummaryCache& overviews) && {
    add_block(base_prompt());
    add_mode();
    add_workspace(overviews);
    if (request_.instructions) prompt_ += instructions::rules_prompt_section(*request_.instructions);
    prompt_ += loop::carry_render_sections(request_);
    add_limits();
    add_tool_guides();
    add_how_to_work();
    return std::move(prompt_);
  }

 private:
  bool offers(std::string_view tool) const { return offers_tool(offered_, tool); }
  // One writing tool is enough. A run that is offered only generate_image counts as able to write,
  // so it is not told that it cannot create files.
  bool can_write() const { return offers("write_file") || offers("edit_file") || offers("generate_image"); }
  bool can_run_commands() const { return offers("run_command") || offers("run_tests"); }
  // The mode's number is the index, so a RunMode added at the end without a row in mode_words
  // makes at() throw std::out_of_range.
  const ModeWords& mode() const { return mode_words.at(static_cast<std::size_t>(request_.mode)); }

  // Blocks and sections end in an empty line, while items end in a single newline so that
  // neighbours stay one list.
  void add_block(std::string_view block) { prompt_ += fmt::format("{}\n\n", block); }
  void add_item(std::string_view item) { prompt_ += fmt::format("- {}\n", item); }
  void add_section(std::string_view heading, std::string_view body) {
    prompt_ += fmt::format("## {}\n\n{}\n\n", heading, body);
  }

  void add_mode() {
    add_block(fmt::format("Current mode: {}.", mode().description));
    if (request_.mode == RunMode::Plan) {
      add_block(planning_text());
      if (offers("ask_user")) add_block(open_decisions_text);
    }
    // Tests for the plan and not for the mode: an accepted plan is included in whatever mode the
    // request has.
    if (request_.plan_context) prompt_ += accepted_plan_section(request_) + "\n";
  }

  void add_workspace(index::SummaryCache& overviews) {
    if (!workspace_) {
      add_section("Workspace",
                  "No project folder is open, so you cannot read, write or run anything on this machine. If "
                  "the user asks about their files, say that no project is open and ask them to open a "
                  "project folder in the app.");
      return;
    }
    prompt_ += fmt::format("## Workspace\n\nRoot: {}\n", workspace_->root.string());
    // read_only alone picks this wording. What the mode or the tool set rules out is said later,
    // by add_limits.
    prompt_ += workspace_->read_only
                   ? "Trust: UNTRUSTED — read-only. Reads are allowed; writes and commands are blocked until "
                     "the user trusts this project. Do not promise to change files.\n"
                   : "Trust: trusted — you may read files, write files and run commands. Writes and commands "
                     "may still pause for the user's approval.\n";
    prompt_ += "All tool paths are relative to this root. Paths outside it are rejected.\n";
    // An empty summary leaves out the title too, so that none stands with nothing under it.
    if (auto overview = overviews.project_summary(workspace_->root); !overview.empty())
      prompt_ += "\nProject overview:\n" + overview;
    prompt_ += '\n';
  }

  // Says what the run cannot do, judged by the tools it lacks. With an open project and no tools,
  // three sections follow one another: Tools, the write limit and the command limit. With only
  // reading tools in a trusted project, the last two remain. With write_file and run_command,
  // nothing is added.
  void add_limits() {
    if (offered_.empty()) {
      add_section("Tools",
                  "You have no workspace tools in this mode: you cannot read, write or run anything in the "
                  "user's project, and must not claim to have inspected a file.");
      // Without a project the advice to switch modes would not help, and the Workspace section has
      // already said that nothing can be read, written or run.
      if (!workspace_) return;
    }
    if (!can_write()) add_write_limit();
    if (can_run_commands()) return;
    // No command tool is offered from here on. In a read-only project that still has some tools,
    // the remedy is to trust the project; otherwise it is to switch modes. An empty tool set is
    // put down to the mode, even in an untrusted project.
    if (!offered_.empty() && workspace_ && workspace_->read_only) {
      add_section("What this project cannot do yet",
                  "This project is not trusted, so shell commands and file writes are blocked. If the user "
                  "asks you to run a command or change a file, tell them to click **Trust project** in the "
                  "app — do not paste shell commands for them to run manually.");
    } else {
      add_command_limit();
    }
  }

  void add_write_limit() {
    add_section("What this mode cannot do",
                fmt::format("You cannot create, edit or delete files in {} mode. If the user asks for a file "
                            "change, say plainly that this mode is read-only for writes and that switching "
                            "the composer to Agent mode will let you make the change — then stop. Do not "
                            "print the file you would have written as a substitute for writing it.",
                            mode().label));
  }

  void add_command_limit() {
    add_section("What this mode cannot do",
                fmt::format("You cannot run shell commands in {} mode. If the user asks to check a version, "
                            "environment variable, or other machine state, say that switching the composer "
                            "to Agent mode will let you run the command — then stop.",
                            mode().label));
  }

  void add_tool_guides() {
    // helpers_allowed refuses a run with a local runtime, so this section and the compact one for
    // local models cannot both appear.
    if (helpers_allowed(request_, workspace_)) add_section("Helpers", paragraph(resources::helpers_md));
    if (offers("remember")) add_section("Remembering", remembering_text());
    if (offers("ask_user")) add_section("Asking the user", asking_text());
    if (offers("generate_image")) add_section("Images", images_text());
    if (!offered_.empty() && request_.local_runtime && request_.local_runtime->compact_prompt) {
      add_block(
          "## Critical (local model)\n"
          "- Never invent file or folder names. Only mention paths that appear in tool results.\n"
          "- If the user asks what is in a folder, call `list_dir` — do not guess or make up example "
          "names.");
    }
    // Both are needed: the skills come from the instructions, and a list of them is left out when
    // the tool that uses them is not offered.
    if (offers("use_skill") && request_.instructions)
      prompt_ += instructions::skills_prompt_section(request_.instructions->skills);
  }

  void add_how_to_work() {
    prompt_ += "## How to work\n\n";
    // Takes both a project and tools. An open project with no tools offered gets the other branch,
    // which has the model answer from the conversation.
    if (workspace_ && !offered_.empty()) {
      add_finding_items();
      add_acting_items();
      add_item("Only describe file contents you actually read this run.");
      add_item("The latest user message is always the active task. Earlier turns are background only.");
    } else {
      add_item("Answer from the conversation. Be explicit that you cannot see the user's files right now.");
    }
    add_item("Be concise and concrete. Report what you did and what happened, including failures.");
  }

  void add_finding_items() {
    // One item grown from pieces, so that it names list_dir and run_command only where they are
    // offered.
    std::string item = "Find things out yourself with the tools you have.";
    if (offers("list_dir")) item += " To see what is in a folder call `list_dir`.";
    if (offers("run_command"))
      item +=
          " To answer a question about the environment call `run_command` (for example `node --version`).";
    add_item(item +
             " Never ask the user to paste a path, upload files, or run a command themselves while a "
             "tool can do it.");
    add_item(
        "Call tools through the tool-calling interface only. Never write a tool call out as text or a "
        "code fence — that runs nothing.");
  }

  void add_acting_items() {
    if (can_write()) add_item("Read before you edit, and re-read after editing if the result matters.");
    if (offers("write_file")) {
      std::string item = "To create a new file call `write_file`; it creates the file if it does not exist.";
      // Said only when both tools are offered, to keep the model from using edit_file on a file
      // that is not there yet. With edit_file alone the whole item is left out.
      if (offers("edit_file")) item += " `edit_file` only replaces text inside a file that already exists.";
      add_item(item);
    }
    add_item(
        "Never say you created, changed or ran something before the tool result comes back. Wait for "
        "the result, then report what it actually says — including a refusal.");
    if (offers("process_start")) add_item(processes_text());
    if (offers("run_command")) {
      add_item(
          "When a command fails, read its output, diagnose it, and try again with a fix rather than "
          "telling the user to do it manually. Before starting a dev server, install dependencies if "
          "`node_modules` is missing.");
    }
    // Asks for run_command itself and not for can_run_commands, so a run that has run_tests but no
    // writing tool does not get this item.
    if (can_write() || offers("run_command")) {
      add_item(
          "For action requests (run, start, create, install, build), keep going until the task is "
          "actually done, and verify with a command when one is available (tests, build, linter). Then "
          "summarize what you did and what happened.");
    }
  }

  const protocol::RunRequest& request_;
  const sandbox::PathGuard* workspace_;
  std::span<const tools::ToolDefinition> offered_;
  // Only appended to until build moves it out.
  std::string prompt_;
};

}  // namespace

std::string system_prompt_build(const protocol::RunRequest& request, const sandbox::PathGuard* workspace,
                                std::span<const tools::ToolDefinition> offered,
                                index::SummaryCache& overviews) {
  return PromptBuilder(request, workspace, offered).build(overviews);
}

// The mode test leans on the order of RunMode: Agent and Build, the last two, pass, and a mode
// added after them would pass too. The null test must stay first, since the next one reads through
// the pointer.
bool helpers_allowed(const protocol::RunRequest& request, const sandbox::PathGuard* workspace) {
  return workspace && !workspace->read_only && request.mode >= RunMode::Agent && request.enable_subagents &&
         request.engine == protocol::EngineId::Brisel && !request.local_runtime;
}

// Names are compared whole and with case, and an empty tool set gives false.
bool offers_tool(std::span<const tools::ToolDefinition> offered, std::string_view name) {
  return std::ranges::any_of(offered, [&](const auto& tool) { return tool.name == name; });
}

}  // namespace zuvo::runs
