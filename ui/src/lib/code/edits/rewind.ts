// Undoes the agent's edits by reversing their diffs. Everything is planned before anything is written.
import { type FileDiff, isCutDiff, parseDiff } from "@/lib/base/diff/parse";
import { planUndo } from "@/lib/base/diff/reverse";
import { gitStore } from "@/lib/workspace/git/store";
import { ipcClient, isMissingFileError } from "@/lib/platform/ipc";
import { projectRelativePath } from "@/lib/platform/project/paths";
import type { Activity } from "@/lib/session";
import { isWriteTool } from "@/lib/session/tools/names";
import { setReview } from "./review";

export interface Edit {
  id: string;
  path: string;
  diff: string;
  truncated?: boolean;
  at: number;
}

/** `restored` names the files that were changed, also when a later one failed. */
export interface RewindOutcome {
  restored: string[];
  problem?: string;
}

interface FileStep {
  edit: Edit;
  diff: FileDiff;
}

/** The words for a file that stops the whole undo. */
interface Refusals {
  tooLarge(path: string): string;
  conflict(path: string, reason: string): string;
  fallback: string;
}

const CUT_DIFF = "This edit is too large to undo from here.";

export function editOf({
  id,
  name,
  status,
  path,
  diff,
  diffTruncated,
  endedAt,
  startedAt,
}: Activity): Edit | undefined {
  if (status !== "succeeded" || !isWriteTool(name) || !path || !diff) return undefined;
  return { id, path, diff, truncated: diffTruncated, at: endedAt ?? startedAt };
}

/** The diffs to reverse for each file, newest first. One edit may span several files. */
function stepsByFile(edits: readonly Edit[], root: string | undefined): Map<string, FileStep[]> {
  const files = new Map<string, FileStep[]>();
  for (const edit of edits.toSorted((a, b) => a.at - b.at).reverse()) {
    const diffs = parseDiff(edit.diff);
    for (const diff of diffs.length > 0 ? diffs.reverse() : [{ created: false, deleted: false, hunks: [] }]) {
      const named = (diffs.length > 1 && diff.path) || edit.path;
      const path = projectRelativePath(root, named) ?? named;
      files.set(path, [...(files.get(path) ?? []), { edit, diff }]);
    }
  }
  return files;
}

export const countEditedFiles = (edits: readonly Edit[]) => stepsByFile(edits, undefined).size;

async function planFile(path: string, steps: FileStep[], refusals: Refusals) {
  const file = await ipcClient.workspace.readFile(path).catch((error: unknown) => {
    // A file that cannot be read is still there, and must not be written over.
    if (!isMissingFileError(error)) throw error;
  });
  if (file?.truncated) throw new Error(refusals.tooLarge(path));
  let content = file?.content;
  for (const { edit, diff } of steps) {
    if (edit.truncated || isCutDiff(edit.diff)) throw new Error(refusals.conflict(path, CUT_DIFF));
    const plan = planUndo(diff, content);
    if (plan.kind === "conflict") throw new Error(refusals.conflict(path, plan.reason));
    content = plan.kind === "write" ? plan.content : undefined;
  }
  return { path, content, changes: content !== file?.content, editIds: steps.map((step) => step.edit.id) };
}

async function reverse(edits: readonly Edit[], refusals: Refusals): Promise<RewindOutcome> {
  const restored: string[] = [];
  try {
    const workspace = await ipcClient.workspace.info().catch(() => undefined);
    const waiting = [];
    for (const [path, steps] of stepsByFile(edits, workspace?.path))
      waiting.push(await planFile(path, steps, refusals));

    for (let file = waiting.shift(); file; file = waiting.shift()) {
      if (file.changes) {
        if (file.content === undefined) await ipcClient.workspace.delete(file.path);
        else await ipcClient.workspace.writeFile(file.path, file.content);
        restored.push(file.path);
      }
      for (const id of file.editIds)
        if (!waiting.some((other) => other.editIds.includes(id))) setReview(id, "undone");
    }
    return { restored };
  } catch (error) {
    return { restored, problem: (error as Error).message || refusals.fallback };
  } finally {
    // The branch's changed mark and the source-control lists show the files as they now are.
    if (restored.length > 0) void gitStore.refreshAfterChange();
  }
}

export function undoEdit(edit: Edit): Promise<RewindOutcome> {
  return reverse([edit], {
    tooLarge: () => "This file is too large to undo from here.",
    conflict: (_, reason) => reason,
    fallback: "The edit could not be undone.",
  });
}

export function rewindEdits(edits: readonly Edit[]): Promise<RewindOutcome> {
  return reverse(edits, {
    tooLarge: (path) => `${path} is too large to rewind from here.`,
    conflict: (path, reason) => `${path}: ${reason}`,
    fallback: "The files could not be rewound.",
  });
}
