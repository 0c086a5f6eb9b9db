import type { FakeBridge } from "./fake-bridge";

/** Serves the workspace's file commands from `files`, which they change in place. */
export function serveFiles(bridge: FakeBridge, files: Record<string, string>): Record<string, string> {
  const workspace = { path: "/project", name: "project", is_trusted: true };
  bridge.answer("workspace_open", workspace).answer("workspace_info", workspace);
  bridge.on("workspace_read_file", ({ path }) => {
    const content = files[String(path)];
    if (content === undefined) throw { type: "Internal", message: "No such file or directory (os error 2)" };
    return { path, content, truncated: false };
  });
  bridge.on("workspace_write_file", ({ path, content }) => void (files[String(path)] = String(content)));
  bridge.on("workspace_delete", ({ path }) => void delete files[String(path)]);
  return files;
}
