#include "host/browser/diagnose_report.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::host {
namespace {

constexpr std::size_t max_events = 20;

constexpr std::string_view noise[] = {
    "favicon",           "chrome-extension",   "moz-extension",  "resizeobserver loop",
    "downloadable font", "third-party cookie", "feature policy",
};

constexpr std::string_view network_scope =
    "Resource Timing for this document. Only recorded, completed fetch/XHR requests, sorted by start time. "
    "May miss requests; query strings and fragments are omitted.";

bool is_error(json::View event) {
  return event["level"].text() == "error";
}

json::Array keep_events(json::View events, bool include_warnings) {
  json::Array kept;
  for (json::View event : events.items()) {
    if (kept.size() == max_events) break;
    bool wanted = is_error(event) || (include_warnings && event["level"].text() == "warn");
    if (wanted && !text::contains_any(text::lower(event["message"].text_or()), noise))
      kept.push_back(event.copy());
  }
  return kept;
}

std::string summarize(const json::Array& events) {
  if (events.empty()) return "No console errors captured.";
  auto errors = std::ranges::count_if(events, is_error);
  return fmt::format("{} error(s), {} warning(s) (filtered).", errors, std::ssize(events) - errors);
}

}  // namespace

json::Object browser_diagnose_report(const std::string& tab, json::View answer, json::View arguments) {
  auto events = keep_events(answer["events"], arguments["include_warnings"].is_true());
  auto report = json::object({
      {"tab", tab},
      {"url", answer["url"].copy()},
      {"title", answer["title"].copy()},
      {"ready_state", answer["readyState"].copy()},
      {"summary", summarize(events)},
      {"checks", answer["checks"].copy()},
      {"truncated", events.size() < answer["events"].items().size()},
      {"events", events},
  });
  if (arguments["include_network"].is_true()) {
    report["network"] = answer["network"].copy();
    report["network_scope"] = network_scope;
  }
  return report;
}

}  // namespace zuvo::host
