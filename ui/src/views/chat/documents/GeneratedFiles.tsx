import type { ReactNode } from "react";
import type { OutputFile } from "@/lib/chat/code-runner/api";
import { isCardFile } from "@/lib/chat/code-runner/output-files";
import { GeneratedFile } from "./GeneratedFile";

/** `intro` stands with the first card. */
export function GeneratedFiles({ files, intro }: { files: OutputFile[]; intro?: ReactNode }) {
  const cardsFirst = [...files.filter(isCardFile), ...files.filter((file) => !isCardFile(file))];
  return cardsFirst.map((file, index) => (
    <GeneratedFile key={file.id} file={file} intro={index === 0 ? intro : undefined} />
  ));
}
