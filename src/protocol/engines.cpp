/*
 * Gives JSON keys to the progress of an engine's installation, to its availability and to the
 * options it offers. An installation is reported as one object that merges the engine with its
 * current phase; the phase types that carry no data need no describe.
 */
#include "protocol/engines.h"

namespace zuvo::protocol {

void InstallDownloading::describe(Fields& fields) {
  fields.required("received", &Self::received);
  fields.optional("total", &Self::total);
}

void InstallDone::describe(Fields& fields) {
  fields.required("binary", &Self::binary);
}

void InstallFailed::describe(Fields& fields) {
  fields.required("message", &Self::message);
}

void EngineInstallProgress::describe(Fields& fields) {
  fields.required("engine", &Self::engine);
  // Merges the phase into the same object, as in
  // {"engine":"codex","phase":"failed","message":"..."}. No phase may therefore have a field
  // called "engine".
  fields.flatten(&Self::phase);
}

void EngineStatusResult::describe(Fields& fields) {
  fields.required("available", &Self::available);
}

void EngineCapabilities::describe(Fields& fields) {
  fields.required("effort", &Self::effort);
  // Each ceiling or reason stands apart from its flag, and nothing here demands a reason when the
  // flag is false.
  fields.optional("effortCeiling", &Self::effort_ceiling);
  fields.optional("effortReason", &Self::effort_reason);
  fields.required("fast", &Self::fast);
  fields.optional("fastReason", &Self::fast_reason);
  fields.required("backgroundAgents", &Self::background_agents);
  fields.optional("backgroundAgentsReason", &Self::background_agents_reason);
}

void EngineCapabilitiesResult::describe(Fields& fields) {
  fields.required("brisel", &Self::brisel);
  fields.required("claudeAgent", &Self::claude_agent);
  fields.required("codex", &Self::codex);
}

}  // namespace zuvo::protocol
