import { type BuildCache, builtFileDetail, documentFileName } from "@/lib/chat/documents/files";
import type { DocumentFormat } from "@/lib/chat/documents/reply";
import { FileTile } from "./FileTile";
import { useBuiltFile } from "./use-built-file";

interface DocumentTileProps {
  builds: BuildCache;
  format: DocumentFormat;
  title: string;
  disabled: boolean;
  /** Pictures may be generated at the user's cost, so pointing alone must not build them. */
  hasPictures: boolean;
}

export function DocumentTile({ builds, format, title, disabled, hasPictures }: DocumentTileProps) {
  const { actions, file } = useBuiltFile(builds, format);
  return (
    <FileTile
      kind={format}
      name={documentFileName(title, format)}
      detail={file && builtFileDetail(file)}
      actions={{ ...actions, disabled }}
      onPointerEnter={disabled || hasPictures ? undefined : () => builds.ensure(format).catch(() => {})}
    />
  );
}
