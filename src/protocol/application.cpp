/*
 * Pairs the members of the application's structs with their JSON keys. Each describe covers one
 * type, and AppInfo and SystemSnapshot take in the smaller types through members of those types.
 * The key strings are the outside form: a member can be renamed inside the program, but a key only
 * together with whoever reads or writes it.
 */
#include "protocol/application.h"

namespace zuvo::protocol {

void AppSettings::describe(Fields& fields) {
  fields.required("theme", &Self::theme);
  fields.required("accent", &Self::accent);
  fields.required("density", &Self::density);
  // Takes the keys not named above, so a "fontSize" sent along with the theme ends up in others. A
  // key that gets its own line here no longer lands there.
  fields.rest(&Self::others);
}

void PlatformInfo::describe(Fields& fields) {
  fields.required("os", &Self::os);
  fields.required("arch", &Self::arch);
  fields.required("osVersion", &Self::os_version);
}

void SandboxInfo::describe(Fields& fields) {
  fields.required("available", &Self::available);
  fields.required("kind", &Self::kind);
}

void AppLimits::describe(Fields& fields) {
  fields.required("maxFileSizeMb", &Self::max_file_size_mb);
  fields.required("maxTerminals", &Self::max_terminals);
  fields.required("maxParallelTools", &Self::max_parallel_tools);
}

void AppInfo::describe(Fields& fields) {
  fields.required("ipcApiVersion", &Self::ipc_api_version);
  fields.required("eventSpecVersion", &Self::event_spec_version);
  fields.required("appVersion", &Self::app_version);
  fields.required("buildSha", &Self::build_sha);
  fields.required("channel", &Self::channel);
  fields.required("platform", &Self::platform);
  fields.required("features", &Self::features);
  fields.required("sandbox", &Self::sandbox);
  fields.required("limits", &Self::limits);
  fields.required("offline", &Self::offline);
  fields.required("airGapped", &Self::air_gapped);
}

void SystemSnapshot::describe(Fields& fields) {
  fields.required("memoryTotalMb", &Self::memory_total_mb);
  fields.required("memoryFreeMb", &Self::memory_free_mb);
  fields.required("memoryUsedMb", &Self::memory_used_mb);
  fields.required("memoryUsedPercent", &Self::memory_used_percent);
  fields.required("cpuCount", &Self::cpu_count);
  fields.required("cpuUsagePercent", &Self::cpu_usage_percent);
  // Puts os, arch and osVersion beside the memory keys, whereas AppInfo nests them under
  // "platform". A new PlatformInfo key must therefore not repeat one of the snapshot's own.
  fields.flatten(&Self::platform);
}

void UpdateInfo::describe(Fields& fields) {
  fields.required("version", &Self::version);
  fields.required("notes", &Self::notes);
  // The one key here that may be missing, so a reader must cope with an update that has no date.
  fields.optional("date", &Self::date);
}

}  // namespace zuvo::protocol
