// The instructions and plugins that an organization gives its members. The interface fetches the payloads
// from the service and hands them over unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"
#include "protocol/plugin.h"

namespace zuvo::protocol {

struct OrgInfo {
  std::string id;
  std::string name;
  JSON_RECORD(OrgInfo);
};

struct OrgRulePayload {
  std::string id;
  std::string name;
  std::string text;
  std::uint32_t version = 0;
  JSON_RECORD(OrgRulePayload);
};

struct OrgSkillPayload {
  std::string name;
  std::uint32_t version = 0;
  std::map<std::string, std::string> files;  // text by path inside the skill's folder
  JSON_RECORD(OrgSkillPayload);
};

struct OrgPayload {
  std::optional<OrgInfo> organization;
  std::vector<OrgRulePayload> rules;
  std::vector<OrgSkillPayload> skills;
  std::optional<std::string> etag;  // the key must be there; null when the service gives none
  JSON_RECORD(OrgPayload);
};

struct OrgInstructionsInfo {
  std::optional<OrgInfo> organization;
  std::optional<std::string> etag;
  std::uint64_t rule_count = 0;
  std::uint64_t skill_count = 0;
  JSON_RECORD(OrgInstructionsInfo);
};

struct OrgPlugin {
  std::string id;
  std::optional<std::string> organization_id;
  std::optional<std::string> team_id;
  bool required = false;
  bool recommended = false;
  std::optional<std::string> updated_at;
  PluginDetail detail;
  JSON_RECORD(OrgPlugin);
};

struct OrgPluginsPayload {
  std::vector<OrgPlugin> plugins;
  std::optional<std::string> etag;
  JSON_RECORD(OrgPluginsPayload);
};

struct OrgPluginEntry {
  std::string id;
  std::optional<std::string> team_id;
  bool required = false;
  bool recommended = false;
  std::optional<std::string> updated_at;
  PluginSummary summary;
  PluginDetail detail;
  bool installed = false;
  std::optional<std::string> installed_version;
  bool update_available = false;
  bool managed = false;
  std::uint64_t review_hooks = 0;
  std::uint64_t review_mcp = 0;
  JSON_RECORD(OrgPluginEntry);
};

struct OrgPluginCatalog {
  std::optional<std::string> etag;
  std::vector<OrgPluginEntry> plugins;
  JSON_RECORD(OrgPluginCatalog);
};

struct PluginSyncFailure {
  std::string slug;
  std::string why;
  JSON_RECORD(PluginSyncFailure);
};

// How many of a plugin's hooks and tool servers wait for the user's approval.
struct PluginReview {
  std::string slug;
  std::string name;
  std::uint64_t hooks = 0;
  std::uint64_t mcp = 0;
  JSON_RECORD(PluginReview);
};

struct PluginSyncSummary {
  std::vector<std::string> installed;
  std::vector<std::string> updated;
  std::vector<std::string> removed;
  std::vector<PluginSyncFailure> failed;
  std::vector<PluginReview> needs_review;
  JSON_RECORD(PluginSyncSummary);
};

}  // namespace zuvo::protocol
