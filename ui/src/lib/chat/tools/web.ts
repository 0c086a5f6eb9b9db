import { serviceJson } from "@/lib/platform/cloud";
import { runIdHeaders } from "@/lib/models/inference/run-id";
import { asRecord, type JsonRecord, trimmedText } from "@/lib/base/json";
import { chatErrorText, isAbort } from "@/lib/platform/errors";
import { collapseSpaces, ellipsize } from "@/lib/base/wording";
import type { WebToolName } from "../../models/tool-calls";

const MAX_QUERY_LENGTH = 500;
const NEED_A_QUERY: WebToolName[] = ["web_search", "tavily_search", "tavily_research"];

export const lacksQuery = (name: WebToolName, { query }: JsonRecord) =>
  NEED_A_QUERY.includes(name) && !trimmedText(query);

export function webToolLabel(name: WebToolName, args: JsonRecord): string {
  const query = ellipsize(collapseSpaces(trimmedText(args.query) ?? ""), 48);
  switch (name) {
    case "tavily_extract":
      return "Reading web pages…";
    case "tavily_map":
    case "tavily_crawl":
      return "Exploring the site…";
    case "tavily_research":
      return query ? `Researching “${query}”…` : "Researching the web…";
    case "web_search":
    case "tavily_search":
      return query ? `Searching the web for “${query}”…` : "Searching the web…";
  }
}

/**
 * Calls a tool of the service and answers its JSON as text. A failure throws the text that a person would be
 * shown: the model passes on what it is told, so a vendor's raw error or a traceback must not reach it.
 */
export async function callHostedTool(tool: string, body: object, turnId?: string): Promise<string> {
  try {
    const answer = await serviceJson(`/agent/v1/tools/${tool}`, {
      method: "POST",
      body,
      headers: runIdHeaders(turnId),
    });
    return JSON.stringify(answer ?? null);
  } catch (error) {
    if (isAbort(error)) throw error;
    throw Object.assign(new Error(chatErrorText(error), { cause: error }), {
      reported: asRecord(error).reported,
    });
  }
}

export function runWebTool(name: WebToolName, args: JsonRecord, turnId: string): Promise<string> {
  return name === "web_search"
    ? callHostedTool("web-search", { query: trimmedText(args.query)?.slice(0, MAX_QUERY_LENGTH) }, turnId)
    : callHostedTool("tavily", { tool: name.replace("tavily_", ""), arguments: args }, turnId);
}
