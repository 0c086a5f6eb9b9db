// A plugin with all that it brings, and its short form for listings. The interface sends a detail back to
// install it, so what is written must read back equal.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

struct PluginSkill {
  std::string name;
  std::string description;
  std::map<std::string, std::string> files;  // text by path inside the skill's folder
  JSON_RECORD(PluginSkill);
};

struct PluginRule {
  std::string name;
  std::string content;
  std::vector<std::string> paths;  // empty: the rule applies everywhere
  JSON_RECORD(PluginRule);
};

struct PluginCommand {
  std::string name;
  std::string content;
  JSON_RECORD(PluginCommand);
};

struct PluginMcpServer {
  std::string name;
  std::string transport;  // "stdio" or "http"
  std::optional<std::string> command;
  std::vector<std::string> args;
  std::optional<std::string> url;
  std::map<std::string, std::string> env;
  std::vector<std::string> secret_env_names;  // the user supplies the values of these
  std::vector<std::string> header_names;      // and of these
  JSON_RECORD(PluginMcpServer);
};

struct PluginItem {
  std::string name;
  std::string description;
  JSON_RECORD(PluginItem);
};

// What a plugin offers, by kind, for display.
struct PluginExtras {
  std::vector<PluginItem> mcps;
  std::vector<PluginItem> subagents;
  std::vector<PluginItem> commands;
  std::vector<PluginItem> hooks;
  JSON_RECORD(PluginExtras);
};

struct PluginDetail {
  std::string slug;
  std::string name;
  std::string description;
  std::string category;
  std::optional<std::string> author;
  std::string version;
  std::optional<std::string> homepage_url;
  std::optional<std::string> icon_url;
  bool is_featured = false;
  std::vector<PluginSkill> skills;
  std::vector<PluginRule> rules;
  std::vector<PluginCommand> commands;
  std::vector<PluginMcpServer> mcp_servers;
  std::map<std::string, json::Value> hooks;  // each event's entries, as the plugin gave them
  PluginExtras extras;
  JSON_RECORD(PluginDetail);
};

struct PluginSummary {
  std::string slug;
  std::string name;
  std::string description;
  std::string category;
  std::optional<std::string> author;
  std::string version;
  std::optional<std::string> homepage_url;
  std::optional<std::string> icon_url;
  bool is_featured = false;
  std::vector<PluginItem> skills;
  std::vector<PluginItem> rules;
  PluginExtras extras;
  JSON_RECORD(PluginSummary);
};

PluginSummary plugin_summary(const PluginDetail& plugin);

}  // namespace zuvo::protocol
