/*
 * Works out what a save does to a server's variables or headers: which entries remain, which
 * secrets are written and which are deleted. In the stored entries a name without a value stands
 * for a secret, whose value is kept elsewhere.
 */
#include "host/tool_servers/entry_merge.h"

#include <algorithm>

#include "base/text.h"
#include "project/plugins/mcp_server.h"

namespace zuvo::host {

McpClearList mcp_clear_list_split(const std::vector<std::string>& names) {
  McpClearList list;
  for (const auto& name : names) {
    if (auto variable = text::strip_prefix(name, "env:")) {
      list.env.emplace(*variable);
    } else if (auto header = text::strip_prefix(name, "header:")) {
      list.headers.emplace(*header);
    } else {
      list.env.insert(name);
      list.headers.insert(name);
    }
  }
  return list;
}

McpEntryMerge mcp_entries_merge(const mcp::McpEntries& stored, const mcp::NamedValues& submitted,
                                const std::vector<std::string>& marked_secret,
                                const std::set<std::string>& cleared) {
  McpEntryMerge merge;
  for (const auto& [name, plain_value] : stored) {
    // A name that is both cleared and submitted stays for now, so that the loop below still sees
    // that it was secret.
    if (!cleared.contains(name) || submitted.contains(name)) {
      merge.entries[name] = plain_value;
    } else if (!plain_value) {
      merge.deletes.push_back(name);
    }
  }
  for (const auto& [name, value] : submitted) {
    auto before = merge.entries.find(name);
    bool was_secret = before != merge.entries.end() && !before->second;
    bool secret =
        was_secret || std::ranges::count(marked_secret, name) > 0 || plugins::is_secret_like_name(name);
    merge.entries[name] = secret ? std::nullopt : std::optional(value);
    // An empty value for a secret leaves the stored one alone. With `TOKEN` stored as a secret and
    // submitted as "", the entry stays and nothing is written.
    if (secret && !value.empty()) merge.writes[name] = value;
  }
  return merge;
}

}  // namespace zuvo::host
