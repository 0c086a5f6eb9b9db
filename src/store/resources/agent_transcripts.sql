CREATE TABLE agent_transcripts (
  agent_id TEXT NOT NULL,
  seq INTEGER NOT NULL,
  event TEXT NOT NULL, -- JSON: the stamped event as the journal emits it
  bytes INTEGER NOT NULL,
  PRIMARY KEY (agent_id, seq)
) WITHOUT ROWID;
