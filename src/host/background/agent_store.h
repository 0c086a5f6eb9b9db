// The records of background agents in the store. Safe to call from any thread.
#pragma once

#include "agent/runs/background/bg_agent_host.h"
#include "host/background/transcript_store.h"

namespace zuvo::host {

class BgAgentPersistence final : public runs::BgAgentStore {
 public:
  BgAgentPersistence(store::Store& store, TranscriptStore& transcripts)
      : store_(store), transcripts_(transcripts) {}

  Result<> save(const protocol::BgAgentRecord& record) override;
  // Oldest first. A row that cannot be read is left out.
  Result<std::vector<protocol::BgAgentRecord>> load_all() override;
  // With its transcript.
  Result<> remove(const std::string& agent_id) override;

 private:
  store::Store& store_;
  TranscriptStore& transcripts_;
};

}  // namespace zuvo::host
