ALTER TABLE workspaces ADD COLUMN trust_state TEXT NOT NULL DEFAULT 'untrusted'
  CHECK (trust_state IN ('trusted', 'untrusted'));
