// From a generate_document call and the text around it to a document reply.
import {
  cleanSummary,
  formatSpec,
  unwrapDocument,
  type DocumentMarker,
  type DocumentReply,
} from "@/lib/chat/documents/reply";
import { trimmedText } from "@/lib/base/json";
import { findToolCall, stripToolMarkup, type FoundCall, type ToolCall } from "../../models/tool-calls";
import type { DocumentPlan } from "./document-plan";

/** A shorter text beside the call is a remark, not the document. */
const SHORTEST_DOCUMENT = 40;

function markerOf({ arguments: args }: ToolCall, plan: DocumentPlan): DocumentMarker {
  const title = trimmedText(args.title);
  return { ...(title && { title }), ...formatSpec(plan.delivery ?? args.format) };
}

/** The reply as it stands when the document follows the call. */
export function documentAfterCall(
  { call, before }: FoundCall,
  strippedAfter: string,
  plan: DocumentPlan,
): DocumentReply {
  return {
    intro: stripToolMarkup(before) || cleanSummary(call.arguments.summary),
    document: unwrapDocument(strippedAfter),
    marker: markerOf(call, plan),
  };
}

/** Nothing when the model made the call but wrote no document. */
export function acceptDocument(reply: string, plan: DocumentPlan): DocumentReply | undefined {
  const found = findToolCall(reply, "generate_document");
  if (!found) return undefined;
  const usual = documentAfterCall(found, stripToolMarkup(found.after), plan);
  if (usual.document.length >= SHORTEST_DOCUMENT) return usual;
  const before = stripToolMarkup(found.before);
  if (before.length >= SHORTEST_DOCUMENT) {
    return { ...usual, intro: cleanSummary(found.call.arguments.summary), document: before };
  }
  const content = trimmedText(found.call.arguments.content);
  return content ? { ...usual, document: content } : undefined;
}
