import { fileName } from "@/lib/base/wording";
import { transport } from "./transport";

/** Reads a file that was dropped on the window from the desktop; the shell made its path loadable. */
export async function readDroppedFile(path: string): Promise<File> {
  const name = fileName(path);
  const response = await fetch(transport.assetUrl(path));
  if (!response.ok) throw new Error(`${name} could not be read.`);
  const type = response.headers.get("Content-Type") ?? "";
  return new File([await response.arrayBuffer()], name, { type });
}
