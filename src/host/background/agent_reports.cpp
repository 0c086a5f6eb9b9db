#include "host/background/agent_reports.h"

#include "base/log.h"
#include "base/text.h"
#include "os/free_memory.h"

namespace zuvo::host {
namespace {

struct NoticeText {
  std::string_view title;
  std::string_view sentence;
};

NoticeText notice_text(runs::BgAgentNoticeKind kind) {
  switch (kind) {
    case runs::BgAgentNoticeKind::Finished:
      return {"Background agent finished", "It is done."};
    case runs::BgAgentNoticeKind::NeedsYou:
      return {"Background agent needs you", "It is waiting for your answer."};
    case runs::BgAgentNoticeKind::LimitReached:
      return {"Background agent hit its limit", "It stopped; what it did so far is kept."};
  }
  std::unreachable();
}

}  // namespace

void BgAgentReports::open_run(const std::string& run_id, const std::string& conversation_id) {
  events_.open(run_id, conversation_id);
}

void BgAgentReports::publish(const std::string& run_id, const protocol::AgentEvent& event) {
  events_.publish(run_id, event);
}

void BgAgentReports::finish_run(const std::string& run_id) {
  events_.finish(run_id);
  transcripts_.finish(run_id);
  os::release_free_memory();
}

void BgAgentReports::bg_agent_changed(const protocol::BgAgentRecord& record) {
  // Once it has ended, its run records nothing more, and binding it again would keep it in memory for good.
  if (protocol::is_active(record.state)) transcripts_.bind(record.run_id, record.id);
  // A record whose folder is not text would reach the interface with another folder than its own.
  auto payload = json::try_to_value(record);
  if (!payload) return log_line("failed to emit bg-agent://changed: {}", payload.error().message);
  desktop_.emit("bg-agent://changed", json::write(*payload));
}

void BgAgentReports::forward(runs::BgAgentNoticeKind kind, const protocol::BgAgentRecord& record) {
  auto [title, sentence] = notice_text(kind);
  auto name = text::trim(record.title);
  desktop_.notify(std::string(title),
                  fmt::format("{}. {}", name.empty() ? "Background agent" : name, sentence));
}

}  // namespace zuvo::host
