// What the user has allowed "for this session", by conversation. Never stored.
import { isWriteTool } from "@/lib/session/tools/names";
import { firstText } from "@/lib/session/tool-payload";
import type { Activity } from "./types";

export interface SessionGrants {
  execute: boolean;
  writePaths: string[];
}

const PATH_KEYS = [
  "path",
  "file_path",
  "filePath",
  "filepath",
  "filename",
  "file_name",
  "file",
  "target_file",
];

const grants = new Map<string, SessionGrants>();

function normalizePath(path: string): string {
  const slashed = path.replaceAll("\\", "/");
  const segments: string[] = [];
  for (const segment of slashed.split("/")) {
    if (segment === ".." && segments.length > 0 && segments.at(-1) !== "..") segments.pop();
    else if (segment !== "" && segment !== ".") segments.push(segment);
  }
  return (slashed.startsWith("/") ? "/" : "") + segments.join("/");
}

export function sessionGrants(conversationId: string): SessionGrants {
  return structuredClone(grants.get(conversationId)) ?? { execute: false, writePaths: [] };
}

export function recordSessionGrant(
  conversationId: string,
  activity: Pick<Activity, "name" | "path" | "payload">,
): void {
  const granted = sessionGrants(conversationId);
  if (activity.name === "run_command") granted.execute = true;
  // Allowing a read or a tool server's call must not open its path to writes.
  const path =
    isWriteTool(activity.name) &&
    normalizePath(activity.path ?? firstText(activity.payload, ...PATH_KEYS) ?? "");
  if (path && !granted.writePaths.includes(path)) granted.writePaths.push(path);
  grants.set(conversationId, granted);
}

/** Without an id, forgets the grants of every conversation. */
export function clearSessionGrants(conversationId?: string): void {
  if (conversationId === undefined) grants.clear();
  else grants.delete(conversationId);
}
