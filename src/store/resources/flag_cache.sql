CREATE TABLE flag_cache (
  key TEXT PRIMARY KEY,
  enabled INTEGER NOT NULL,
  killed INTEGER NOT NULL,
  version TEXT NOT NULL,
  fetched_at INTEGER NOT NULL
);
