/** Keeps the back end's copy of the organization's rules, skills and plugins up to date. */
import { serviceRequest } from "@/lib/platform/cloud";
import { ipcClient, type PluginSyncSummary } from "@/lib/platform/ipc";
import { asList, asRecord } from "@/lib/base/json";
import { repeat } from "@/lib/base/repeat";
import { addToast } from "@/lib/base/toasts";
import { counted } from "@/lib/base/wording";

const SYNC_INTERVAL_MS = 900_000;

async function fetchIfChanged(path: string, etag: string | null) {
  const response = await serviceRequest(path, { headers: etag ? { "If-None-Match": etag } : {} });
  if (response.status === 304) return undefined;
  return { body: (await response.json()) as unknown, etag: response.headers.get("ETag") };
}

/** The organization of an answer, which may also come as the list of its members in order. */
function organizationOf(body: unknown): unknown {
  return Array.isArray(body) ? body[0] : asRecord(body).organization;
}

export async function syncOrgInstructions(): Promise<void> {
  const stored = await ipcClient.org.info();
  const changed = await fetchIfChanged("/agent/v1/org/instructions", stored.etag);
  if (changed && (organizationOf(changed.body) || stored.organization)) await ipcClient.org.set(changed.body);
}

function reviewSentence(plugins: PluginSyncSummary["needsReview"]): string | undefined {
  const total = (part: "hooks" | "mcp") => plugins.reduce((sum, plugin) => sum + plugin[part], 0);
  const [hooks, servers] = [total("hooks"), total("mcp")];
  if (hooks + servers === 0) return undefined;
  const counts = [hooks && counted(hooks, "hook"), servers && counted(servers, "MCP server")]
    .filter(Boolean)
    .join(" and ");
  const [verb, pronoun] = hooks + servers === 1 ? ["is", "it"] : ["are", "them"];
  return `${counts} from your organization ${verb} off until you review ${pronoun} in Settings, Customize, Plugins.`;
}

function summaryText({ installed, updated, removed, needsReview, failed }: PluginSyncSummary): string {
  const sentence = (opening: string, names: string[]) =>
    names.length > 0 && `${opening} ${names.join(", ")}.`;
  return [
    sentence("Added", installed),
    sentence("Updated", updated),
    sentence("Removed", removed),
    reviewSentence(needsReview),
    sentence(
      "Could not add",
      failed.map(({ slug }) => slug),
    ),
  ]
    .filter(Boolean)
    .join(" ");
}

export async function syncOrgPlugins(): Promise<void> {
  const changed = await fetchIfChanged("/agent/v1/org/plugins", (await ipcClient.orgPlugins.list()).etag);
  if (!changed) return;
  const summary = await ipcClient.orgPlugins.sync({
    plugins: asList(asRecord(changed.body).plugins),
    etag: changed.etag,
  });
  const description = summaryText(summary);
  if (description) addToast({ type: "info", title: "Your organization's plugins", description });
}

export function startOrganizationSync(): () => void {
  return repeat(SYNC_INTERVAL_MS, () => Promise.allSettled([syncOrgInstructions(), syncOrgPlugins()]));
}
