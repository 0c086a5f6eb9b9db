#include "base/time.h"

#include <algorithm>
#include <ctime>

#include "base/regex.h"
#include "base/text.h"

namespace zuvo {

using std::chrono::floor;
using std::chrono::milliseconds;
using std::chrono::seconds;

std::int64_t to_millis(Duration duration) {
  return floor<milliseconds>(duration).count();
}

std::int64_t millis_since(Instant start) {
  return to_millis(Clock::now() - start);
}

std::int64_t unix_seconds() {
  return unix_millis() / 1000;
}

std::int64_t unix_millis() {
  return unix_millis_at(std::chrono::system_clock::now());
}

std::int64_t unix_millis_at(std::chrono::system_clock::time_point moment) {
  return std::max<std::int64_t>(0, floor<milliseconds>(moment.time_since_epoch()).count());
}

std::string format_utc(std::int64_t unix_seconds, const char* pattern) {
  std::time_t moment = unix_seconds;
  std::tm fields{};
  gmtime_r(&moment, &fields);
  char buffer[128];
  return {buffer, std::strftime(buffer, sizeof buffer, pattern, &fields)};
}

std::string format_rfc3339(std::int64_t unix_millis) {
  auto whole = floor<seconds>(milliseconds(unix_millis)).count();
  return fmt::format("{}.{:03}Z", format_utc(whole, "%Y-%m-%dT%H:%M:%S"), unix_millis - whole * 1000);
}

std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
  static const Regex form(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt ]([01][0-9]|2[0-3]):([0-5][0-9]):)"
                          R"(([0-5][0-9]|60)(?:\.([0-9]+))?(?:[Zz]|([+-])([0-9]{2}):([0-5][0-9]))$)");
  auto match = form.find(text);
  if (!match) return std::nullopt;
  auto number = [&](std::size_t group) { return text::parse_number<int>((*match)[group]).value_or(0); };

  std::chrono::year_month_day date = std::chrono::year(number(1)) / number(2) / number(3);
  if (!date.ok()) return std::nullopt;
  int offset_minutes = (number(9) * 60 + number(10)) * ((*match)[8] == "-" ? -1 : 1);
  int fraction = *text::parse_number<int>((std::string((*match)[7]) + "000").substr(0, 3));
  milliseconds moment = std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(number(4)) +
                        std::chrono::minutes(number(5) - offset_minutes) + seconds(number(6));
  return moment.count() + fraction;
}

}  // namespace zuvo
