/*
 * Binds the organization records to their JSON names. Each describe serves reading and writing,
 * and the order of its calls is the order of the written keys. A required key must be present,
 * while an optional one that is absent leaves the default from the header. Null is taken just
 * where the member is a std::optional.
 */
#include "protocol/organization.h"

namespace zuvo::protocol {

void OrgInfo::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
}

// Unlike the requests, a rule given as a list may stop early: the fields it leaves out take their defaults.
void OrgRulePayload::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.required("name", &Self::name);
  fields.required("text", &Self::text);
  fields.optional("version", &Self::version);
}

void OrgSkillPayload::describe(Fields& fields) {
  fields.required("name", &Self::name);
  fields.optional("version", &Self::version);
  // A plain map of path to text; the list of entries that PluginSkill also takes is refused here.
  fields.required("files", &Self::files);
}

void OrgPayload::describe(Fields& fields) {
  fields.optional("organization", &Self::organization);
  // May be absent, which gives no rules, but not null.
  fields.optional("rules", &Self::rules);
  fields.optional("skills", &Self::skills);
  fields.required("etag", &Self::etag);
}

void OrgInstructionsInfo::describe(Fields& fields) {
  fields.optional("organization", &Self::organization);
  fields.optional("etag", &Self::etag);
  fields.required("ruleCount", &Self::rule_count);
  fields.required("skillCount", &Self::skill_count);
}

void OrgPlugin::describe(Fields& fields) {
  // Puts the plugin's members into the same object as the organization's, so a written OrgPlugin
  // starts with slug. Reading checks the organization's members first: {"version":true} fails for
  // its missing id, not for its version.
  fields.flatten(&Self::detail);
  fields.required("id", &Self::id);
  fields.optional("organizationId", &Self::organization_id);
  fields.optional("teamId", &Self::team_id);
  fields.optional("required", &Self::required);
  fields.optional("recommended", &Self::recommended);
  fields.optional("updatedAt", &Self::updated_at);
}

void OrgPluginsPayload::describe(Fields& fields) {
  fields.optional("plugins", &Self::plugins);
  // Unlike the etag of OrgPayload, this key may be missing.
  fields.optional("etag", &Self::etag);
}

void OrgPluginEntry::describe(Fields& fields) {
  fields.required("id", &Self::id);
  fields.optional("teamId", &Self::team_id);
  fields.required("required", &Self::required);
  fields.required("recommended", &Self::recommended);
  fields.optional("updatedAt", &Self::updated_at);
  fields.required("summary", &Self::summary);
  // Nested under its own key beside the summary, where OrgPlugin spreads the same record into
  // itself.
  fields.required("detail", &Self::detail);
  fields.required("installed", &Self::installed);
  fields.optional("installedVersion", &Self::installed_version);
  fields.required("updateAvailable", &Self::update_available);
  fields.required("managed", &Self::managed);
  fields.required("reviewHooks", &Self::review_hooks);
  fields.required("reviewMcp", &Self::review_mcp);
}

void OrgPluginCatalog::describe(Fields& fields) {
  fields.optional("etag", &Self::etag);
  fields.required("plugins", &Self::plugins);
}

void PluginSyncFailure::describe(Fields& fields) {
  fields.required("slug", &Self::slug);
  fields.required("why", &Self::why);
}

void PluginReview::describe(Fields& fields) {
  fields.required("slug", &Self::slug);
  fields.required("name", &Self::name);
  fields.required("hooks", &Self::hooks);
  fields.required("mcp", &Self::mcp);
}

void PluginSyncSummary::describe(Fields& fields) {
  fields.required("installed", &Self::installed);
  fields.required("updated", &Self::updated);
  fields.required("removed", &Self::removed);
  fields.required("failed", &Self::failed);
  fields.required("needsReview", &Self::needs_review);
}

}  // namespace zuvo::protocol
