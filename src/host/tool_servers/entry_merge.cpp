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
    if (plain_value) continue;
    if (cleared.contains(name) && !submitted.contains(name)) {
      merge.deletes.push_back(name);
    } else {
      merge.entries[name] = std::nullopt;
    }
  }
  for (const auto& [name, value] : submitted) {
    bool secret = merge.entries.contains(name) || std::ranges::count(marked_secret, name) > 0 ||
                  plugins::is_secret_like_name(name);
    merge.entries[name] = secret ? std::nullopt : std::optional(value);
    if (secret && !value.empty()) merge.writes[name] = value;
  }
  return merge;
}

}  // namespace zuvo::host
