/*
 * Shortens a conversation by cutting off its older messages, with a summary or without.
 * llm_compact only reads the messages and returns the wrapped summary; the caller removes the old
 * ones and puts the summary in. snip_compact does the removing and asks no model. Both take their
 * cut from compaction_cut, so with the same messages and `keep` the summary covers exactly what is
 * removed.
 */
#include "agent/loop/compaction.h"

#include "agent/loop/context_size.h"
#include "agent/loop/reply_reader.h"
#include "agent/loop/resources.h"
#include "base/text.h"

namespace zuvo::loop {
namespace {

using model::Message;

constexpr std::uint32_t summary_max_tokens = 4096;

std::string_view role_label(model::Role role) {
  switch (role) {
    case model::Role::User:
      return "User";
    case model::Role::Assistant:
      return "Assistant";
    case model::Role::System:
      return "System";
  }
  std::unreachable();
}

}  // namespace

std::string compaction_instruction(const std::optional<std::string>& additional) {
  std::string instruction(text::trim_end(resources::summary_request_md));
  if (additional) instruction += "\n\nAdditional context: " + *additional;
  return instruction;
}

std::string compaction_summary_wrap(std::string_view summary) {
  return fmt::format(
      "<context_summary>\nThe following is a summary of the conversation so far:\n\n{}\n</context_summary>",
      text::trim(summary));
}

// The older messages become one transcript inside a single user message, each led by its role,
// with the instruction after them. The model thus reads them as material and not as a conversation
// to continue.
model::CompletionRequest compaction_request(std::string model, std::span<const Message> older,
                                            const std::optional<std::string>& additional) {
  std::vector<std::string> lines;
  for (const auto& message : older)
    lines.push_back(fmt::format("{}: {}", role_label(message.role), model::message_text(message.content)));
  auto question = fmt::format("Here is the conversation history to summarize:\n\n{}\n\n{}",
                              text::join(lines, "\n\n"), compaction_instruction(additional));
  return {
      .model = std::move(model),
      .messages = {Message::user(std::move(question))},
      .system = "You are a conversation summarizer. Be concise and preserve all actionable information.",
      .max_tokens = summary_max_tokens,
      .temperature = 0.0F,
  };
}

// With 25 messages and 10 to keep, the cut starts at 15. If message 15 holds a tool result it
// moves back to 14, and further while results stand there. A conversation of 10 or fewer gives 0.
// With `keep` at 0 the cut equals the size, and the bound stops the loop from reading past the
// end.
std::size_t compaction_cut(std::span<const Message> messages, std::size_t keep) {
  std::size_t cut = messages.size() - std::min(messages.size(), keep);
  while (cut > 0 && cut < messages.size() &&
         !model::blocks_of<model::ToolResultBlock>(messages[cut].content).empty())
    --cut;
  return cut;
}

EngineResult<CompactResult> llm_compact(const model::ModelProvider& provider, const std::string& model,
                                        std::span<const Message> messages, std::size_t keep,
                                        const std::optional<std::string>& instructions, const Cancel& cancel,
                                        Duration stall_limit) {
  auto older = messages.first(compaction_cut(messages, keep));
  // Nothing to summarise, so no request is made and both counts are the same.
  if (older.empty()) return CompactResult{"", messages.size(), messages.size()};

  auto stream = TRY(provider.stream(compaction_request(model, older, instructions), cancel));
  auto reply = read_reply(*stream, stall_limit, cancel);
  // A reply that breaks off is a failure, never a partial summary.
  if (!reply) return fail(reply.error().to_error());
  auto summary = model::message_text(reply->message.content);
  // The count after includes the summary as one message: 25 messages with 15 summarised leave 25 -
  // 15 + 1 = 11. The caller's list has not changed yet.
  return CompactResult{compaction_summary_wrap(summary), messages.size(), messages.size() - older.size() + 1,
                       estimate_message_tokens(older), text::is_blank(summary)};
}

std::uint64_t snip_compact(std::vector<Message>& messages, std::size_t keep) {
  auto cut = messages.begin() + static_cast<std::ptrdiff_t>(compaction_cut(messages, keep));
  // Estimated before the erase, while the messages are still there.
  auto tokens = estimate_message_tokens({messages.begin(), cut});
  messages.erase(messages.begin(), cut);
  return tokens;
}

}  // namespace zuvo::loop
