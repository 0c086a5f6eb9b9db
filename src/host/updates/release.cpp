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
  static const std::string number = "(0|[1-9][0-9]{0,17})";
  static const std::string identifier = "(?:0|[1-9][0-9]*|[0-9]*[A-Za-z-][0-9A-Za-z-]*)";
  static const Regex form("^" + number + "\\." + number + "\\." + number + "(?:-(" + identifier + "(?:\\." +
                          identifier + ")*))?(?:\\+([0-9A-Za-z-]+(?:\\.[0-9A-Za-z-]+)*))?$");
  auto match = form.find(name);
  if (!match) return fail("the release has no valid version");
  auto part = [&](int group) { return *text::parse_number<std::uint64_t>((*match)[group]); };
  return Version{{part(1), part(2), part(3)},
                 (*match)[4].empty(),
                 identifiers_of((*match)[4]),
                 identifiers_of((*match)[5])};
}

// "2026-03-01T09:05:00Z" becomes "2026-03-01 9:05:00.0 +00:00:00".
Result<std::string> date_text(std::string_view rfc3339) {
  static const Regex form(
      R"((?i)^([0-9]{4}-[0-9]{2}-[0-9]{2})[T ]0?([0-9]{1,2}:[0-9]{2}:[0-9]{2})(?:\.([0-9]*?)0*)?(?:Z|([+-][0-9:]{5}))$)");
  auto match = form.find(rfc3339);
  if (!match) return fail("the release has no valid date");
  auto group_or = [&](int group, std::string_view none) {
    return (*match)[group].empty() ? none : (*match)[group];
  };
  return fmt::format("{} {}.{} {}:00", (*match)[1], (*match)[2], group_or(3, "0"), group_or(4, "+00:00"));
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
