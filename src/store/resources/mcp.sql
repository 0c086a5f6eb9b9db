CREATE TABLE mcp_servers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  transport TEXT NOT NULL CHECK (transport IN ('stdio', 'http')),
  command TEXT,
  args TEXT NOT NULL DEFAULT '[]', -- JSON array of strings
  url TEXT,
  env TEXT NOT NULL DEFAULT '{}', -- JSON {NAME: {secret, value?}}; secret values are in mcp_secrets
  headers TEXT NOT NULL DEFAULT '{}', -- as env
  scope TEXT NOT NULL DEFAULT 'user' CHECK (scope IN ('user', 'project', 'plugin')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE mcp_secrets (
  server_id TEXT NOT NULL REFERENCES mcp_servers(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('env', 'header')),
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY (server_id, kind, name)
) WITHOUT ROWID;

-- No foreign key: a project's servers are trusted here but have no row in mcp_servers.
CREATE TABLE mcp_trust (
  server_id TEXT PRIMARY KEY,
  fingerprint TEXT NOT NULL,
  scope TEXT NOT NULL,
  decision TEXT NOT NULL CHECK (decision IN ('deny', 'ask_each', 'allow_tools')),
  tool_overrides TEXT NOT NULL DEFAULT '{}', -- JSON {tool: 'allow' | 'ask' | 'deny'}
  trusted_at INTEGER NOT NULL
);
