// The usage page: tokens by day over this calendar month, and the list of calls.
#include <algorithm>
#include <map>

#include "gateway/services.h"
#include "gateway/usage_log.h"

namespace zuvo::gateway {
namespace {

using TokensBySeries = std::map<std::string, std::uint64_t>;

constexpr std::int64_t day_seconds = 24 * 60 * 60;
constexpr std::size_t default_page_size = 20;

std::vector<std::string> dates_of_month_so_far() {
  std::vector<std::string> dates;
  for (auto day = unix_seconds(); dates.empty() || !dates.back().ends_with("-01"); day -= day_seconds)
    dates.push_back(format_utc(day, "%Y-%m-%d"));
  std::ranges::reverse(dates);
  return dates;
}

Answer chart(Request& request) {
  std::string_view group = request.query("groupBy") == "feature" ? "feature" : "model";
  std::map<std::string, TokensBySeries> by_date;
  for (const auto& record : TRY(request.services.records->list(usage_collection))) {
    json::View call(record);
    auto date = call["createdAt"].text_or().substr(0, std::size("2026-01-01") - 1);
    by_date[date][call[group].text_or()] += call["totalTokens"].u64().value_or(0);
  }

  auto dates = dates_of_month_so_far();
  json::Array days;
  TokensBySeries cumulative;
  std::uint64_t cumulative_total = 0;
  for (const auto& date : dates) {
    std::uint64_t total = 0;
    for (const auto& [series, tokens] : by_date[date]) {
      total += tokens;
      cumulative[series] += tokens;
    }
    cumulative_total += total;
    days.push_back(json::object({{"date", date},
                                 {"dailyTotal", total},
                                 {"cumulativeTotal", cumulative_total},
                                 {"dailyByModel", by_date[date]},
                                 {"cumulativeByModel", cumulative}}));
  }
  json::Array series;
  for (const auto& [key, tokens] : cumulative) series.push_back(json::object({{"key", key}, {"label", key}}));
  return json::object({{"groupBy", group}, {"models", series}, {"days", days}, {"todayDate", dates.back()}});
}

Answer history(Request& request) {
  auto calls = TRY(request.services.records->list(usage_collection));
  auto page_size = std::clamp(request.number("limit", default_page_size), 1uz, 200uz);
  auto pages = std::max((calls.size() + page_size - 1) / page_size, 1uz);
  auto page = std::clamp(request.number("page", 1), 1uz, pages);
  auto first = calls.rbegin() + (page - 1) * page_size;
  auto end = calls.rbegin() + std::min(page * page_size, calls.size());
  return json::object(
      {{"items", json::Array(first, end)}, {"page", page}, {"total", calls.size()}, {"totalPages", pages}});
}

}  // namespace

void add_usage_routes(Routes& routes) {
  routes.add("GET", "/usage/me/chart", chart);
  routes.add("GET", "/usage/me/history", history);
}

}  // namespace zuvo::gateway
