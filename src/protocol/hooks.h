// Hooks as the settings show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/record.h"

namespace zuvo::protocol {

enum class HookSource { User, Project, Plugin };
// The quoted words are the JSON form: renaming an enumerator leaves the data alone, changing a
// word does not.
JSON_ENUM(HookSource, {User, "user"}, {Project, "project"}, {Plugin, "plugin"});

enum class HookEvent { PreToolUse, PostToolUse, RunStart, RunEnd };
// Event names keep their capitals in JSON, unlike the sources and states around them.
JSON_ENUM(HookEvent, {PreToolUse, "PreToolUse"}, {PostToolUse, "PostToolUse"}, {RunStart, "RunStart"},
          {RunEnd, "RunEnd"});

enum class HookEntryStatus { Active, NeedsTrust, UntrustedWorkspace, Invalid };
JSON_ENUM(HookEntryStatus, {Active, "active"}, {NeedsTrust, "needs_trust"},
          {UntrustedWorkspace, "untrusted_workspace"}, {Invalid, "invalid"});

// A fresh entry already reads as an active user hook for PreToolUse, so code that builds one must
// set source, event and status itself.
struct HookEntryView {
  std::string id;
  HookSource source = HookSource::User;
  std::string file;
  HookEvent event = HookEvent::PreToolUse;
  std::string matcher;
  std::string command;
  // In seconds, as the JSON name says; zero until it is set.
  std::uint32_t timeout_sec = 0;
  HookEntryStatus status = HookEntryStatus::Active;
  bool changed = false;  // the file differs from the one that was approved
  std::string fingerprint;
  std::optional<std::string> error;
  JSON_RECORD(HookEntryView);
};

struct HookFileContent {
  std::string path;
  std::string content;
  JSON_RECORD(HookFileContent);
};

}  // namespace zuvo::protocol
