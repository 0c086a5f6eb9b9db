CREATE TABLE hook_trust (
  file TEXT PRIMARY KEY, -- the absolute path of the hook file
  source TEXT NOT NULL CHECK (source IN ('project', 'plugin')),
  fingerprint TEXT NOT NULL,
  approved_at INTEGER NOT NULL
);
