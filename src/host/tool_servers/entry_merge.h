// Joins the variables or headers that the user submitted with those that a server has. The settings never
// show a stored value, so they cannot send it back: an entry left out stays until it is replaced or cleared.
#pragma once

#include <set>

#include "agent/mcp/config.h"

namespace zuvo::host {

struct McpClearList {
  std::set<std::string> env;
  std::set<std::string> headers;
};

// "env:NAME" and "header:NAME" name one kind; any other text names both.
McpClearList mcp_clear_list_split(const std::vector<std::string>& names);

struct McpEntryMerge {
  mcp::McpEntries entries;
  mcp::NamedValues writes;  // both of secrets
  std::vector<std::string> deletes;
};

// An entry is secret when it is marked so, when its name suggests it, or when it was secret before.
McpEntryMerge mcp_entries_merge(const mcp::McpEntries& stored, const mcp::NamedValues& submitted,
                                const std::vector<std::string>& marked_secret,
                                const std::set<std::string>& cleared);

}  // namespace zuvo::host
