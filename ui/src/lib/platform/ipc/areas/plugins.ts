import { call, callOr } from "../call";
import type { InstructionScope, ProjectRoot } from "./instructions";

export interface PluginItem {
  name: string;
  description: string;
}

interface PluginIdentity {
  slug: string;
  name: string;
  description: string;
  category: string;
  author: string | null;
  version: string;
  homepageUrl: string | null;
  iconUrl: string | null;
  isFeatured: boolean;
  extras: Record<"mcps" | "subagents" | "commands" | "hooks", PluginItem[]>;
}

export interface PluginSummary extends PluginIdentity {
  skills: PluginItem[];
  rules: PluginItem[];
}

export interface PluginMcpServer {
  name: string;
  transport: string;
  command: string | null;
  args: string[];
  url: string | null;
  env: Record<string, string>;
  secretEnvNames?: string[];
  headerNames: string[];
}

export interface PluginDetail extends PluginIdentity {
  skills: (PluginItem & { files: { path: string; content: string }[] })[];
  rules: { name: string; content: string; paths?: string[] }[];
  commands: { name: string; content: string }[];
  mcpServers: PluginMcpServer[];
  hooks: Record<string, unknown>;
}

export interface MarketplaceSource {
  id: string;
  kind: "disk" | "github" | "created";
  name: string;
  location: string;
  reference: string | null;
}

export interface MarketplaceSourceView extends MarketplaceSource {
  pluginCount: number;
  error: string | null;
}

export interface MarketplaceListing {
  name: string;
  plugins: PluginSummary[];
  unavailable: string[];
}

export interface InstalledPlugin {
  marketplace: string;
  slug: string;
  name: string;
  version: string;
  scope: InstructionScope;
  projectRoot: string | null;
  skills: string[];
  rules: string[];
  commands: string[];
  hooks: string[];
  hookCount: number;
  mcpServers: string[];
  managed: boolean;
}

export interface PluginInstallReport {
  installedSkills: string[];
  installedRules: string[];
  installedCommands: string[];
  installedHooks: number;
  hookFiles: string[];
  installedMcp: string[];
  mcpIds: string[];
  staleMcpIds: string[];
  staleHookFiles: string[];
  skipped: string[];
  unsupported: number;
  updated: boolean;
}

export interface OrgPluginView {
  id: string;
  teamId: string | null;
  required: boolean;
  recommended: boolean;
  updatedAt: string | null;
  summary: PluginSummary;
  detail: PluginDetail;
  installed: boolean;
  installedVersion: string | null;
  updateAvailable: boolean;
  managed: boolean;
  reviewHooks: number;
  reviewMcp: number;
}

export interface PluginSyncSummary {
  installed: string[];
  updated: string[];
  removed: string[];
  failed: { slug: string; why: string }[];
  needsReview: { slug: string; name: string; hooks: number; mcp: number }[];
}

export const marketplace = {
  sources: (): Promise<MarketplaceSourceView[]> => call("marketplace_sources"),
  sourcePlugins: (sourceId: string): Promise<MarketplaceListing> =>
    call("marketplace_source_plugins", { sourceId }),
  pluginDetail: (sourceId: string, slug: string): Promise<PluginDetail> =>
    call("marketplace_plugin_detail", { sourceId, slug }),
  addDisk: (path: string): Promise<MarketplaceSource> => call("marketplace_add_disk", { path }),
  addGithub: (input: string): Promise<MarketplaceSource> => call("marketplace_add_github", { input }),
  refresh: (sourceId: string): Promise<MarketplaceSource> => call("marketplace_refresh", { sourceId }),
  create: (name: string): Promise<MarketplaceSource> => call("marketplace_create", { name }),
  remove: (sourceId: string): Promise<void> => call("marketplace_remove", { sourceId }),
  install: (
    marketplace: string,
    plugin: PluginDetail,
    scope: InstructionScope,
    workspaceRoot: ProjectRoot,
    trustConfirmed: boolean,
  ): Promise<PluginInstallReport> =>
    call("marketplace_install", { marketplace, plugin, scope, workspaceRoot, trustConfirmed }),
  uninstall: (
    marketplace: string,
    slug: string,
    scope: InstructionScope,
    projectRoot: ProjectRoot,
    workspaceRoot: ProjectRoot,
  ): Promise<void> => call("marketplace_uninstall", { marketplace, slug, scope, projectRoot, workspaceRoot }),
  installed: (): Promise<InstalledPlugin[]> => call("marketplace_installed"),
};

export const orgPlugins = {
  list: (): Promise<{ etag: string | null; plugins: OrgPluginView[] }> =>
    callOr({ etag: null, plugins: [] }, "org_plugins_list"),
  sync: (payload: { plugins: unknown[]; etag: string | null }): Promise<PluginSyncSummary> =>
    call("org_plugins_sync", { payload }),
};
