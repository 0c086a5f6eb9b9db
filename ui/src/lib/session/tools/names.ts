const WRITE_TOOLS = new Set(["write_file", "edit_file", "apply_patch", "create_file", "delete_file"]);

export const isWriteTool = (name: string) => WRITE_TOOLS.has(name);
export const isProcessTool = (name: string) => name.startsWith("process_");

/** Splits the name of a tool server's tool, "mcp__<server>__<tool>". */
export function serverTool(name: string): { server: string; tool: string } | undefined {
  const [, server, tool] = /^mcp__(.+?)__(.+)$/.exec(name) ?? [];
  return server && tool ? { server, tool } : undefined;
}

export const capitalize = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

const TITLES: Record<string, string> = {
  list_dir: "Explore folder",
  glob: "Find files",
  grep: "Search content",
  symbol_search: "Find symbol",
  repo_map: "Explore codebase",
  apply_patch: "Apply changes",
};

export function toolTitle(name: string): string {
  const served = serverTool(name);
  if (served) return `${served.server} · ${served.tool}`;
  return TITLES[name] ?? capitalize(name.replaceAll("_", " "));
}

const VERBS: Record<string, string> = {
  run_command: "run a command",
  write_file: "write a file",
  create_file: "create a file",
  edit_file: "edit a file",
  apply_patch: "apply a patch",
  delete_file: "delete a file",
  web_fetch: "fetch a web page",
  fetch_url: "fetch a web page",
  web_search: "search the web",
};

/** What a call asks to do, worded to follow "to". */
export function toolVerb(name: string): string {
  const served = serverTool(name);
  if (served) return `use ${served.tool} from ${served.server}`;
  return VERBS[name] ?? name.replaceAll("_", " ");
}
