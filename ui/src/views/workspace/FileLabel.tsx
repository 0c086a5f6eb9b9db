import type { ReactNode } from "react";
import { parentOf } from "@/lib/workspace/file-names";
import { fileName } from "@/lib/base/wording";
import { FileIcon } from "./FileIcon";

interface FileLabelProps {
  path: string;
  deleted?: boolean;
  /** Leaves the folder out, in a tree that shows it already. */
  nameOnly?: boolean;
  /** In place of the icon of the file's type. */
  icon?: ReactNode;
}

/** A file's icon, name and folder, for a flex row. */
export function FileLabel({ path, deleted, nameOnly, icon }: FileLabelProps) {
  const Name = deleted ? "s" : "span";
  return (
    <>
      {icon ?? <FileIcon path={path} />}
      <Name className="truncate">{fileName(path)}</Name>{" "}
      <span className="ws-detail ws-file-folder truncate">{!nameOnly && parentOf(path)}</span>
    </>
  );
}
