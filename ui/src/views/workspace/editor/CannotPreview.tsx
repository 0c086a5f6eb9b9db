import { useEffect } from "react";
import { navigation, useNavigation } from "@/lib/platform/navigation";
import { parentOf } from "@/lib/workspace/file-names";
import { listFolder } from "@/lib/workspace/file-tree";
import { Button, EmptyState } from "@/views/ui";
import { leavePreview } from "../PreviewHeader";

/** A mention or a tool card gives only a path, so what failed to open as a file may be a folder. */
async function showIfFolder(path: string): Promise<void> {
  const siblings = await listFolder(parentOf(path)).catch(() => []);
  const isFolder = siblings.some((entry) => entry.path === path && entry.isDir);
  if (isFolder && useNavigation.getState().filesTarget === path) navigation.openFolder(path);
}

export function CannotPreview({ path, reason }: { path: string; reason?: string }) {
  useEffect(() => void showIfFolder(path), [path]);
  const extension = /\.[^./]+$/.exec(path)?.[0];
  return (
    <EmptyState
      icon="file"
      title={extension ? `${extension} file` : "File"}
      action={<Button onClick={leavePreview}>Back</Button>}
    >
      <p>This file can't be previewed</p>
      <p>{reason}</p>
    </EmptyState>
  );
}
