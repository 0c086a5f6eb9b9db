// Where plugins come from, and what the user is told about one before and after adding it.
import { serviceJson, servicePath } from "@/lib/platform/cloud";
import {
  type InstalledPlugin,
  ipcClient,
  type MarketplaceSourceView,
  type OrgPluginView,
  type PluginDetail,
  type PluginInstallReport,
  type PluginSummary,
} from "@/lib/platform/ipc";
import { asList, asRecord, asText } from "@/lib/base/json";
import { counted, revealHidden } from "@/lib/base/wording";
import { commandLine } from "./server-form";

const BUILT_IN_SOURCES = new Map([
  ["zuvo", "Zuvo Marketplace"],
  ["org", "Your organization"],
]);
const PART_NOUNS = ["skill", "rule", "command", "hook", "MCP server"];
const HOOK_EVENTS = ["PreToolUse", "PostToolUse", "RunStart", "RunEnd"];

export interface BrowsePlugin extends PluginSummary {
  marketplace: string;
  marketplaceName: string;
  org?: OrgPluginView;
}
export interface ReviewItem {
  title: string;
  run: string;
  notes: string[];
}

export const sourceName = (id: string) => BUILT_IN_SOURCES.get(id) ?? id;
export const pluginKey = ({ marketplace, slug }: { marketplace: string; slug: string }) =>
  `${marketplace}/${slug}`;

const offeredBy =
  (marketplace: string, marketplaceName = sourceName(marketplace)) =>
  (plugin: PluginSummary): BrowsePlugin => ({ ...plugin, marketplace, marketplaceName });

export const orgBrowsePlugin = (org: OrgPluginView): BrowsePlugin => ({
  ...offeredBy("org")(org.summary),
  org,
});

export async function loadZuvoPlugins(): Promise<BrowsePlugin[]> {
  const { plugins = [] } = await serviceJson<{ plugins?: PluginSummary[] }>("/agent/v1/marketplace/plugins");
  return plugins.map(offeredBy("zuvo"));
}

export async function loadSources(): Promise<{ sources: MarketplaceSourceView[]; plugins: BrowsePlugin[] }> {
  const sources = await ipcClient.marketplace.sources();
  const listings = sources
    .filter(({ error }) => !error)
    .map(({ id, name }) =>
      ipcClient.marketplace.sourcePlugins(id).then(
        ({ plugins }) => plugins.map(offeredBy(id, name)),
        () => [],
      ),
    );
  return { sources, plugins: (await Promise.all(listings)).flat() };
}

export async function loadDetail({ marketplace, slug }: BrowsePlugin): Promise<PluginDetail> {
  if (marketplace === "zuvo") return serviceJson(servicePath`/agent/v1/marketplace/plugins/${slug}`);
  if (marketplace !== "org") return ipcClient.marketplace.pluginDetail(marketplace, slug);
  const listed = (await ipcClient.orgPlugins.list()).plugins.find(({ summary }) => summary.slug === slug);
  if (!listed) throw new Error("That plugin is no longer in your organization's list.");
  return listed.detail;
}

export const addableCount = ({ skills, rules, extras }: PluginSummary) =>
  [skills, rules, extras.commands, extras.mcps, extras.hooks].flat().length;

/** "Featured" first, then the categories by name. */
export function groupByCategory(plugins: BrowsePlugin[]): [title: string, plugins: BrowsePlugin[]][] {
  const categoryOf = ({ category }: BrowsePlugin) => category?.trim() || "General";
  const categories = [...new Set(plugins.map(categoryOf))].sort((a, b) => a.localeCompare(b));
  const groups = categories.map((name): [string, BrowsePlugin[]] => [
    name,
    plugins.filter((plugin) => categoryOf(plugin) === name),
  ]);
  const featured = plugins.filter(({ isFeatured }) => isFeatured);
  return featured.length > 0 ? [["Featured", featured], ...groups] : groups;
}

const note = (opening: string, parts: unknown[]) => (parts.length > 0 ? [opening + parts.join(", ")] : []);

export function serversToReview({ mcpServers = [] }: PluginDetail): ReviewItem[] {
  return mcpServers.map(
    ({ name, transport, command, args = [], url, env = {}, secretEnvNames = [], headerNames = [] }) => ({
      title: name,
      run: transport === "stdio" ? commandLine(command, args) : (url ?? ""),
      notes: [
        transport === "stdio" ? "Runs a local program" : "Connects to a remote server",
        ...note(
          "Environment: ",
          Object.entries(env).map((pair) => pair.join("=")),
        ),
        ...note("Needs a value from you for: ", [...secretEnvNames, ...headerNames]),
      ],
    }),
  );
}

export function hooksToReview({ hooks }: PluginDetail): ReviewItem[] {
  return HOOK_EVENTS.flatMap((title) =>
    asList(asRecord(hooks)[title])
      .map(asRecord)
      .flatMap(({ matcher, hooks: commands }) =>
        asList(commands)
          .map(asRecord)
          .map(({ command, timeoutSec, timeout }) => {
            const seconds = timeoutSec ?? timeout;
            return {
              title,
              run: revealHidden(asText(command) ?? ""),
              notes: [
                ...(matcher ? [`Tools: ${matcher}`] : []),
                ...(seconds ? [`Time limit: ${seconds}s`] : []),
              ],
            };
          }),
      ),
  );
}

const countedParts = (counts: number[]) =>
  PART_NOUNS.flatMap((noun, index) => (counts[index] ? [counted(counts[index], noun)] : []));

export function installedSummary({
  skills,
  rules,
  commands,
  hookCount,
  mcpServers,
}: InstalledPlugin): string {
  return (
    countedParts([skills.length, rules.length, commands.length, hookCount, mcpServers.length]).join(", ") ||
    "Nothing left of it"
  );
}

export function installResultText(report: PluginInstallReport): string {
  const {
    installedSkills,
    installedRules,
    installedCommands,
    installedHooks,
    installedMcp,
    skipped,
    unsupported,
  } = report;
  const parts = countedParts([
    installedSkills.length,
    installedRules.length,
    installedCommands.length,
    installedHooks,
    installedMcp.length,
  ]);
  const listed = parts.join(", ").replace(/, ([^,]*)$/, " and $1");
  return [
    listed ? `${report.updated ? "Updated" : "Added"} ${listed}.` : "Nothing new was added.",
    installedHooks + installedMcp.length > 0 &&
      "Hooks and MCP servers are off until you approve each one in Settings.",
    skipped.length > 0 && `Left alone: ${skipped.join("; ")}.`,
    unsupported > 0 && `${counted(unsupported, "part")} (such as subagents) can't be added yet.`,
  ]
    .filter(Boolean)
    .join(" ");
}
