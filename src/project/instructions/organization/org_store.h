// Keeps the organization's rules and skills as plain files, where the loaders read them like any others.
// A reader sees the old set, the new set or none, never a mixture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/record.h"
#include "os/file_change.h"
#include "os/path.h"
#include "protocol/organization.h"

namespace zuvo::instructions {

struct StoredRule {
  std::string id;
  std::string name;
  JSON_RECORD(StoredRule);
};

// The content of bundle.json.
struct StoredOrg {
  protocol::OrgInfo organization;
  std::optional<std::string> etag;
  std::vector<StoredRule> rules;
  std::uint64_t skill_count = 0;
  JSON_RECORD(StoredOrg);
};

// Checks the whole payload, then replaces the store with it; a payload without an organization removes the
// store. The errors of this and of clearing are sentences for the user.
Result<> org_instructions_store(const Path& org_dir, const protocol::OrgPayload& payload,
                                os::ChangeSteps& steps = os::ChangeSteps::durable());
Result<> org_instructions_clear(const Path& org_dir, os::ChangeSteps& steps = os::ChangeSteps::durable());

// Nothing when the bundle is missing or damaged.
std::optional<StoredOrg> org_bundle_read(const Path& org_dir);
protocol::OrgInstructionsInfo org_instructions_info(const Path& org_dir);

Path org_rule_path(const Path& org_dir, std::string_view rule_id);

}  // namespace zuvo::instructions
