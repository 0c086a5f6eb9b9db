// Asks the service for a commit message, with as much of the staged diff as fits.
import { github } from "@/lib/workspace/github/api";
import { type GitFileDiff, ipcClient } from "@/lib/platform/ipc";
import { clamp } from "@/lib/base/numbers";

export const NO_MESSAGE = "Could not write a message. Type one instead.";

const MAX_PATCH = 48_000;
const MIN_PER_FILE = 400;
const MAX_PER_FILE = 6000;
const ROOM_FOR_CUT_NOTE = 80;

/** Files whose diff says nothing about why a change was made. */
const NOISE = [
  /(^|\/)(pnpm-lock\.yaml|package-lock\.json|bun\.lockb|go\.sum)$/i,
  /(^|\/)(dist|build|node_modules|vendor|target|\.next)\//i,
  /\.(min\.js|min\.css|map|snap|png|jpe?g|gif|webp|ico|svg|pdf|woff2?|ttf|otf|zip|gz|lock)$/i,
];

function cutToBudget(diff: string, budget: number): string {
  if (diff.length <= budget) return diff;
  const lineEnd = diff.lastIndexOf("\n", budget - 1);
  const end = lineEnd < 0 ? budget : lineEnd;
  return `${diff.slice(0, end)}\n… (${diff.slice(end).split("\n").length - 1} more lines in this file)`;
}

export function commitMessageRequest(staged: readonly GitFileDiff[]) {
  const diffs = staged
    .filter(({ path, diff }) => diff && !NOISE.some((pattern) => pattern.test(path)))
    .map(({ diff }) => diff)
    .sort((a, b) => a.length - b.length);
  const budget = clamp(Math.floor(MAX_PATCH / diffs.length) - ROOM_FOR_CUT_NOTE, MIN_PER_FILE, MAX_PER_FILE);
  let patch = "";
  for (const diff of diffs) {
    const longer = (patch && `${patch}\n`) + cutToBudget(diff, budget);
    if (patch && longer.length > MAX_PATCH) break;
    patch = longer;
  }
  return {
    files: staged.map(({ path, plus, minus }) => ({ path, additions: plus, deletions: minus })),
    patch,
  };
}

export async function writeCommitMessage(repo: string): Promise<string> {
  const answer = await github.commitMessage(commitMessageRequest(await ipcClient.git.stagedDiff(repo)));
  if (!answer?.message?.trim()) throw new Error(NO_MESSAGE);
  return answer.message.trim();
}
