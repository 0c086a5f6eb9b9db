#include "host/updates/release.h"

#include <array>
#include <variant>
#include <vector>

#include "base/regex.h"
#include "base/text.h"
#include "protocol/manifest.h"

namespace zuvo::host {
namespace {

// The members are in the order of their weight, and a number ranks below a word.
struct Version {
  using Identifiers = std::vector<std::variant<std::uint64_t, std::string>>;

  std::array<std::uint64_t, 3> numbers{};
  bool is_final = false;
  Identifiers pre_release;
  Identifiers build;

  auto operator<=>(const Version&) const = default;
};

Version::Identifiers identifiers_of(std::string_view part) {
  Version::Identifiers identifiers;
  if (part.empty()) return identifiers;
  for (auto word : text::split(part, ".")) {
    if (auto number = text::parse_number<std::uint64_t>(word))
      identifiers.emplace_back(*number);
    else
      identifiers.emplace_back(std::string(word));
  }
  return identifiers;
}

Result<Version> version_of(std::string_view name) {
  // No empty identifier, and no number but 0 that begins with 0, except in the build part.
  static const std::string number = "(0|[1-9][0-9]*)";
  static const std::string identifier = "(?:0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*)";
  static const Regex form("^" + number + "\\." + number + "\\." + number + "(?:-(" + identifier + "(?:\\." +
                          identifier + ")*))?(?:\\+([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?$");
  auto match = form.find(name);
  if (!match) return fail("the release has no valid version");
  std::array<std::uint64_t, 3> numbers{};
  for (int group = 1; group <= 3; ++group) {
    auto number = text::parse_number<std::uint64_t>((*match)[group]);
    if (!number) return fail("the release has no valid version");
    numbers[group - 1] = *number;
  }
  return Version{numbers, (*match)[4].empty(), identifiers_of((*match)[4]), identifiers_of((*match)[5])};
}

bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
  constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

// "2026-03-01T09:05:00Z" becomes "2026-03-01 9:05:00.0 +00:00:00". An offset of "-00:00" is still no offset.
Result<std::string> date_text(std::string_view rfc3339) {
  static const Regex form(
      R"((?i)^(([0-9]{4})-([0-9]{2})-([0-9]{2}))[T ]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?(?:Z|([+-])([0-9]{2}):([0-9]{2}))$)");
  auto match = form.find(rfc3339);
  if (!match) return fail("the release has no valid date");
  auto number = [&](int group) { return text::parse_number<int>((*match)[group]).value_or(0); };
  auto year = number(2);
  auto month = number(3);
  // A leap second is written as second 60.
  bool valid = month >= 1 && month <= 12 && number(4) >= 1 && number(4) <= days_in_month(year, month) &&
               number(5) <= 23 && number(6) <= 59 && number(7) <= 60 && number(10) <= 23 && number(11) <= 59;
  if (!valid) return fail("the release has no valid date");

  auto fraction = text::trim_end((*match)[8], "0");
  bool no_offset = number(10) == 0 && number(11) == 0;
  return fmt::format("{} {}:{}:{}.{} {}{:02}:{:02}:00", (*match)[1], number(5), (*match)[6], (*match)[7],
                     fraction.empty() ? "0" : fraction, no_offset ? "+" : (*match)[9], number(10),
                     number(11));
}

bool names_download(json::View download) {
  return download["url"].text() && download["signature"].text();
}

json::View download_of(json::View release, std::string_view architecture) {
  auto platforms = release["platforms"];
  if (!platforms.exists()) return release;
  auto key = fmt::format("{}-{}", protocol::manifest::platform, architecture);
  return platforms[key + "-deb"].or_else(platforms[key]);
}

}  // namespace

Result<std::optional<Release>> newer_release(std::string_view description, std::string_view running_version,
                                             std::string_view architecture) {
  auto value = TRY(json::parse(description));
  json::View release(value);
  protocol::UpdateInfo info{release["version"].text_or(), release["notes"].text_or()};
  if (auto date = release["pub_date"].text()) info.date = TRY(date_text(*date));
  // Without a list of platforms the description is only whole with its one download, newer or not.
  if (!release["platforms"].exists() && !names_download(release))
    return fail("the release names no download");
  auto offered = TRY(version_of(info.version));
  if (offered <= TRY(version_of(running_version))) return std::nullopt;

  auto download = download_of(release, architecture);
  if (!names_download(download)) return fail("the release has no download for this computer");
  return Release{std::move(info), download["url"].text_or(), download["signature"].text_or()};
}

}  // namespace zuvo::host
