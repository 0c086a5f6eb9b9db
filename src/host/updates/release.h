// A release, as the update feed describes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "protocol/application.h"

namespace zuvo::host {

struct Release {
  protocol::UpdateInfo info;
  std::string url;
  std::string signature;
};

// Nothing when the release is no newer than `running_version`.
Result<std::optional<Release>> newer_release(std::string_view description, std::string_view running_version,
                                             std::string_view architecture);

}  // namespace zuvo::host
