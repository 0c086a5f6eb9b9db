/** Hands links and files to programs outside the application. */
import { toIpcError } from "./errors";
import { transport } from "./transport";

const OPENABLE_SCHEMES = ["http:", "https:", "mailto:"];

export class DesktopOnlyError extends Error {
  override name = "DesktopOnlyError";
}

export interface OpenFileOptions {
  /** "folder" shows the file in the file manager. */
  editor?: "folder" | "vscode" | "cursor";
  line?: number;
  column?: number;
}

async function opener(command: string, args: object): Promise<void> {
  try {
    await transport.invoke(`plugin:opener|${command}`, args);
  } catch (thrown) {
    throw toIpcError(command, thrown);
  }
}

export function isOpenableUrl(url: string): boolean {
  return URL.canParse(url) && OPENABLE_SCHEMES.includes(new URL(url).protocol);
}

export async function openExternalUrl(url: string): Promise<void> {
  if (!isOpenableUrl(url)) throw new Error("That link cannot be opened.");
  if (transport.available()) return opener("open_url", { url });
  // With "noopener" or "noreferrer" the call answers null even when it worked, so an empty context is
  // opened, cut off from this page, and follows a link of its own that sends no referrer.
  const opened = window.open("about:blank", "_blank");
  if (!opened) throw new Error("Could not open browser. Please open the link manually.");
  opened.opener = null;
  const link = Object.assign(opened.document.createElement("a"), { href: url, rel: "noreferrer" });
  opened.document.body.append(link);
  link.click();
}

function editorUrl(path: string, { editor, line, column }: OpenFileOptions): string {
  const segments = path.replaceAll("\\", "/").replace(/^\//, "").split("/");
  const encoded = segments.map((segment) =>
    /^[a-z]:$/i.test(segment) ? segment : encodeURIComponent(segment),
  );
  const position = line === undefined ? "" : column === undefined ? `:${line}` : `:${line}:${column}`;
  return `${editor}://file/${encoded.join("/")}${position}`;
}

export async function openFile(path: string, options: OpenFileOptions = {}): Promise<void> {
  if (!transport.available()) {
    throw new DesktopOnlyError("Opening files outside the app is only available in the desktop app.");
  }
  if ((options.editor ?? "folder") === "folder") return opener("reveal_item_in_dir", { paths: [path] });
  return opener("open_url", { url: editorUrl(path, options) });
}

export function revealInFolder(path: string): Promise<void> {
  return openFile(path).catch(() => {});
}
