// Between a tool server as the back end holds it and the form in which the user edits it.
import type { McpServerSave, McpServerView, McpTransport } from "@/lib/platform/ipc";
import { counted, hasHidden, revealHidden } from "@/lib/base/wording";

export interface PairRow {
  key: string;
  value: string;
  secret: boolean;
  /** The back end holds a value under this name, and never shows it. */
  saved: boolean;
}

export interface ServerForm {
  name: string;
  transport: McpTransport;
  scope: "user" | "project";
  command: string;
  argsText: string;
  url: string;
  env: PairRow[];
  headers: PairRow[];
}

/**
 * Every stored entry is a saved secret row with an empty value: what is held is never shown, and a value
 * typed over it is kept as a secret.
 */
const rowsOf = (names: string[] = []): PairRow[] =>
  names.map((key) => ({ key, value: "", secret: true, saved: true }));

export function formOf(server?: McpServerView): ServerForm {
  return {
    name: server?.name ?? "",
    transport: server?.transport ?? "stdio",
    scope: server?.scope === "project" ? "project" : "user",
    command: server?.command ?? "",
    argsText: server?.args.join("\n") ?? "",
    url: server?.url ?? "",
    env: rowsOf(server?.envNames),
    headers: rowsOf(server?.headerNames),
  };
}

export const isComplete = (form: ServerForm) =>
  form.name.trim() !== "" && (form.transport === "stdio" ? form.command : form.url).trim() !== "";

/** A row left empty is not sent, so the back end keeps what it holds under that name. */
function sentPairs(rows: PairRow[]) {
  const sent = rows.map((row) => ({ ...row, key: row.key.trim() })).filter(({ key, value }) => key && value);
  return {
    values: Object.fromEntries(sent.map(({ key, value }) => [key, value])),
    secrets: sent.filter(({ secret }) => secret).map(({ key }) => key),
  };
}

/** What the server holds under a name that no row keeps any more is cleared. */
function removedNames(kind: "env" | "header", stored: string[] = [], rows: PairRow[]): string[] {
  const isKept = (name: string) => rows.some((row) => row.key.trim() === name && (row.saved || row.value));
  return stored.filter((name) => !isKept(name)).map((name) => `${kind}:${name}`);
}

export function configOf(form: ServerForm, server?: McpServerView): McpServerSave {
  const isLocal = form.transport === "stdio";
  const { values, secrets } = sentPairs(isLocal ? form.env : form.headers);
  const clearSecrets = [
    ...removedNames("env", server?.envNames, isLocal ? form.env : []),
    ...removedNames("header", server?.headerNames, isLocal ? [] : form.headers),
  ];
  const common = {
    id: server?.id,
    name: form.name.trim(),
    transport: form.transport,
    scope: form.scope,
    clearSecrets,
  };
  if (!isLocal) return { ...common, url: form.url.trim(), headers: values, secretHeaders: secrets };
  const args = form.argsText
    .split("\n")
    .map((line) => line.trim())
    .filter(Boolean);
  return { ...common, command: form.command.trim(), args, env: values, secretEnv: secrets };
}

/** Quotes whatever would otherwise leave it unclear where one argument ends, or what it holds. */
export function commandLine(command: string | null | undefined, args: string[]): string {
  return [...(command ? [command] : []), ...args]
    .map((part) => (/^$|[\s"']/.test(part) || hasHidden(part) ? revealHidden(JSON.stringify(part)) : part))
    .join(" ");
}

export const targetOf = (server: McpServerView) =>
  server.transport === "stdio" ? commandLine(server.command, server.args) : server.url;
export const needsTrust = ({ trust }: McpServerView) => trust.decision === "untrusted" || trust.changed;

export function testResultText({ status, error, tools }: McpServerView): string {
  if (status === "error") return `Test failed: ${error || "The server did not answer."}`;
  if (tools.length === 0) return "Connected. The server lists no tools.";
  return `Connected. ${counted(tools.length, "tool")} found: ${tools.map(({ name }) => name).join(", ")}`;
}
