// Remembers which version of each file a conversation has sent to its feature branch on GitHub.
import { fingerprint } from "@/lib/base/fingerprint";
import { asNumber, asRecord, asText } from "@/lib/base/json";
import { readStoredJson, writeStoredJson } from "@/lib/base/storage";
import { fileName } from "@/lib/base/wording";
import type { FileChanges } from "./api";

const DELETED = "deleted";

export interface Ledger {
  /** The repository's full name. */
  repo: string;
  branchName: string;
  prUrl?: string;
  at: number;
  /** By path: the fingerprint of what was sent, or "deleted". */
  files: Record<string, unknown>;
}

const keyOf = (conversationId: string) => `zuvo.githubPublished.${conversationId}`;

export function readLedger(conversationId: string, repo: string): Ledger | undefined {
  const stored = asRecord(readStoredJson(keyOf(conversationId)));
  const branchName = asText(stored.branchName);
  if (stored.repo !== repo || branchName === undefined) return undefined;
  return {
    repo,
    branchName,
    prUrl: asText(stored.prUrl),
    at: asNumber(stored.at) ?? 0,
    files: asRecord(stored.files),
  };
}

export const writeLedger = (conversationId: string, ledger: Ledger) =>
  writeStoredJson(keyOf(conversationId), ledger);

export function pendingChanges(
  { additions, deletions }: FileChanges,
  ledger: Ledger | undefined,
): FileChanges {
  return {
    additions: additions.filter(({ path, contents }) => ledger?.files[path] !== fingerprint(contents)),
    deletions: deletions.filter((path) => ledger?.files[path] !== DELETED),
  };
}

export const pathsOf = ({ additions, deletions }: FileChanges) => [
  ...additions.map(({ path }) => path),
  ...deletions,
];

/** The ledger after `sent` went out. When the service started another branch, it starts afresh too. */
export function recordSent(
  old: Ledger | undefined,
  repo: string,
  sent: FileChanges,
  { branchName, prUrl }: { branchName: string; prUrl?: string | null },
): Ledger {
  const kept = old?.branchName === branchName ? old : undefined;
  const entries = [
    ...sent.additions.map(({ path, contents }) => [path, fingerprint(contents)]),
    ...sent.deletions.map((path) => [path, DELETED]),
  ];
  const files = { ...kept?.files, ...Object.fromEntries(entries) };
  return { repo, branchName, prUrl: prUrl ?? kept?.prUrl, at: Date.now(), files };
}

export function defaultTitle(paths: string[]): string {
  const names = paths.map(fileName);
  if (names.length === 0) return "Changes from Zuvo";
  return names.length <= 2
    ? `Update ${names.join(" and ")}`
    : `Update ${names[0]} and ${names.length - 1} more files`;
}
