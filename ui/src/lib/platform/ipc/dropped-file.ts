import { fileName } from "@/lib/base/wording";
import { transport } from "./transport";

/** Reads a file that was dropped on the window from the desktop; the shell made its path loadable. */
export async function readDroppedFile(path: string): Promise<File> {
  const name = fileName(path);
  const response = await fetch(transport.assetUrl(path)).catch(() => undefined);
  if (!response?.ok) throw new Error(`Couldn't read ${name}.`);
  const type = response.headers.get("Content-Type") ?? "";
  return new File([await response.arrayBuffer()], name, { type });
}
