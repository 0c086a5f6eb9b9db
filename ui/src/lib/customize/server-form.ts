// Between a tool server as the back end holds it and the form in which the user edits it.
import type { McpServerSave, McpServerView, McpTransport } from "@/lib/ipc";
import { counted, hasHidden, revealHidden } from "@/lib/wording";

export interface PairRow {
  key: string;
  value: string;
  secret: boolean;
  /** The back end holds a secret under this name, and never shows it. */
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

function rowsOf(
  names: string[] = [],
  values: Record<string, string> = {},
  secrets: string[] = [],
): PairRow[] {
  return [...new Set([...names, ...secrets])].map((key) => {
    const secret = secrets.includes(key);
    return { key, value: secret ? "" : (values[key] ?? ""), secret, saved: secret };
  });
}

export function formOf(server?: McpServerView): ServerForm {
  return {
    name: server?.name ?? "",
    transport: server?.transport ?? "stdio",
    scope: server?.scope === "project" ? "project" : "user",
    command: server?.command ?? "",
    argsText: server?.args.join("\n") ?? "",
    url: server?.url ?? "",
    env: rowsOf(server?.envNames, server?.envValues, server?.secretEnvNames),
    headers: rowsOf(server?.headerNames, server?.headerValues, server?.secretHeaderNames),
  };
}

export const isComplete = (form: ServerForm) =>
  form.name.trim() !== "" && (form.transport === "stdio" ? form.command : form.url).trim() !== "";

/** A secret left empty is not sent, so the back end keeps what it holds. */
function sentPairs(rows: PairRow[]) {
  const sent = rows
    .map((row) => ({ ...row, key: row.key.trim() }))
    .filter(({ key, value, secret }) => key && (value || !secret));
  return {
    values: Object.fromEntries(sent.map(({ key, value }) => [key, value])),
    secrets: sent.filter(({ secret }) => secret).map(({ key }) => key),
  };
}

function removedSecrets(kind: "env" | "header", stored: string[] = [], rows: PairRow[]): string[] {
  const isKept = (name: string) =>
    rows.some((row) => row.key.trim() === name && (row.saved || (row.secret && row.value)));
  return stored.filter((name) => !isKept(name)).map((name) => `${kind}:${name}`);
}

export function configOf(form: ServerForm, server?: McpServerView): McpServerSave {
  const isLocal = form.transport === "stdio";
  const { values, secrets } = sentPairs(isLocal ? form.env : form.headers);
  const clearSecrets = [
    ...removedSecrets("env", server?.secretEnvNames, isLocal ? form.env : []),
    ...removedSecrets("header", server?.secretHeaderNames, isLocal ? [] : form.headers),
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
