import { call } from "../call";

/** The open project's folder, when there is one. */
export type ProjectRoot = string | null | undefined;
export type InstructionScope = "user" | "project";
export type SkillStatus = "loaded" | "disabled" | "untrusted" | "shadowed" | "invalid" | "over_limit";

export interface RuleItem {
  id: string;
  scope: InstructionScope | "org";
  label: string;
  path: string;
  bytes: number;
  approxTokens: number;
  truncated: boolean;
  status: "loaded" | "disabled" | "untrusted" | "duplicate" | "scoped" | "empty" | "over_budget";
  globs: string[];
}

export interface SkillItem {
  id: string;
  name: string;
  description: string;
  scope: InstructionScope | "imported" | "org";
  status: SkillStatus;
  path: string;
  approxTokens: number;
  fileCount: number;
  allowedTools: string[];
  source: string;
}

export interface CommandItem {
  id: string;
  name: string;
  description: string;
  argumentHint: string;
  scope: InstructionScope;
  status: SkillStatus;
  path: string;
  bytes: number;
  approxTokens: number;
  allowedTools: string[];
  source: string;
}

export interface OrgSummary {
  organization: { id: string; name: string } | null;
  etag: string | null;
  ruleCount: number;
  skillCount: number;
}

export const skills = {
  list: (workspaceRoot: ProjectRoot, disabled: string[], importExternal: boolean): Promise<SkillItem[]> =>
    call("skills_list", { workspaceRoot, disabled, importExternal }),
  create: (
    scope: InstructionScope,
    name: string,
    description: string,
    workspaceRoot: ProjectRoot,
  ): Promise<string> => call("skill_create", { scope, name, description, workspaceRoot }),
  pickFile: (): Promise<string | null> => call("skill_pick_file"),
  import: (scope: InstructionScope, source: string, workspaceRoot: ProjectRoot): Promise<string> =>
    call("skill_import", { scope, source, workspaceRoot }),
  saveText: (scope: InstructionScope, text: string, workspaceRoot: ProjectRoot): Promise<string> =>
    call("skill_save_text", { scope, text, workspaceRoot }),
  invokePrompt: (
    name: string,
    prompt: string,
    workspaceRoot: ProjectRoot,
    disabled: string[],
    importExternal: boolean,
  ): Promise<string> =>
    call("skill_invoke_prompt", { name, prompt, workspaceRoot, disabled, importExternal }),
};

export const commands = {
  list: (workspaceRoot: ProjectRoot, disabled: string[]): Promise<CommandItem[]> =>
    call("commands_list", { workspaceRoot, disabled }),
  read: (path: string, workspaceRoot: ProjectRoot): Promise<string> =>
    call("command_file_read", { path, workspaceRoot }),
};

export const rules = {
  create: (scope: InstructionScope, name: string, workspaceRoot: ProjectRoot): Promise<string> =>
    call("rules_create", { scope, name, workspaceRoot }),
  list: (workspaceRoot: ProjectRoot, disabled: string[]): Promise<RuleItem[]> =>
    call("rules_list", { workspaceRoot, disabled }),
};

export const files = {
  read: (path: string, workspaceRoot: ProjectRoot, importExternal: boolean): Promise<string> =>
    call("instructions_file_read", { path, workspaceRoot, importExternal }),
  write: (
    path: string,
    content: string,
    workspaceRoot: ProjectRoot,
    importExternal: boolean,
  ): Promise<void> => call("instructions_file_write", { path, content, workspaceRoot, importExternal }),
  delete: (path: string, workspaceRoot: ProjectRoot, importExternal: boolean): Promise<void> =>
    call("instructions_file_delete", { path, workspaceRoot, importExternal }),
};

export const org = {
  info: (): Promise<OrgSummary> => call("org_instructions_info"),
  /** `payload` is the service's answer, unchanged. */
  set: (payload: unknown): Promise<void> => call("org_instructions_set", { payload }),
};
