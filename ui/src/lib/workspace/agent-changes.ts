// What the agent did to the open project's files, as the workspace views need it.
import { projectRelativePath } from "@/lib/platform/project/paths";
import { useProject } from "@/lib/platform/project/store";
import { type ChangedFile, selectChangedFiles, useSessionSelector } from "@/lib/session";

const sameChanges = (a: ChangedFile[], b: ChangedFile[]) =>
  a.length === b.length &&
  a.every((file, at) => file.activityId === b[at]?.activityId && file.diff === b[at].diff);

/** Newest first, with paths relative to the project where they lie inside it. */
export function useAgentChanges(): ChangedFile[] {
  const root = useProject((state) => state.project?.path);
  return useSessionSelector((session) => {
    const latest = new Map<string, ChangedFile>();
    for (const file of root ? selectChangedFiles(session, root) : []) {
      const path = projectRelativePath(root, file.path) ?? file.path;
      if (!latest.has(path)) latest.set(path, { ...file, path });
    }
    return [...latest.values()];
  }, sameChanges);
}

/** Changes whenever the agent may have changed the disk: after each of its edits, and when a run ends. */
export function useDiskRevision(): number {
  const lastEdit = useAgentChanges()[0]?.changedAt ?? 0;
  const lastEnd = useSessionSelector(({ runs }) =>
    runs.reduce((last, run) => Math.max(last, run.endedAt ?? 0), 0),
  );
  return Math.max(lastEdit, lastEnd);
}

export function changeLetter({ toolName, plus, minus }: ChangedFile): "A" | "D" | "M" {
  if (toolName === "delete_file") return "D";
  return plus > 0 && minus === 0 ? "A" : "M";
}

export function sumLines(files: readonly { plus: number; minus: number }[]) {
  return files.reduce((sum, { plus, minus }) => ({ plus: sum.plus + plus, minus: sum.minus + minus }), {
    plus: 0,
    minus: 0,
  });
}
