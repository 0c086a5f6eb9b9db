CREATE TABLE bg_agents (
  id TEXT PRIMARY KEY,
  project_root TEXT NOT NULL,
  state TEXT NOT NULL,
  record TEXT NOT NULL, -- JSON
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX idx_bg_agents_project ON bg_agents(project_root, created_at);
