import { bgAgent } from "./areas/background-agents";
import { browser, browserUse } from "./areas/browser";
import { git, github } from "./areas/git";
import { hooks } from "./areas/hooks";
import { commands, files, org, rules, skills } from "./areas/instructions";
import { mcp } from "./areas/mcp";
import { ollama } from "./areas/ollama";
import { marketplace, orgPlugins } from "./areas/plugins";
import { run } from "./areas/run";
import {
  capabilities,
  claudeAgent,
  codex,
  engineCapabilities,
  engineInstall,
  flags,
  settings,
  system,
  updates,
} from "./areas/system";
import { terminal } from "./areas/terminal";
import { attachments, documents, plans, workspace } from "./areas/workspace";

/** One typed wrapper for each back-end command. A failure rejects with an `IpcError`. */
export const ipcClient = {
  attachments,
  bgAgent,
  browser,
  browserUse,
  capabilities,
  claudeAgent,
  codex,
  commands,
  documents,
  engineCapabilities,
  engineInstall,
  files,
  flags,
  git,
  github,
  hooks,
  marketplace,
  mcp,
  ollama,
  org,
  orgPlugins,
  plans,
  rules,
  run,
  settings,
  skills,
  system,
  terminal,
  updates,
  workspace,
};
