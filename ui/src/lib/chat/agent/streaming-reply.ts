import { unwrapDocument, wrapDocument } from "@/lib/chat/documents/reply";
import {
  detectToolKind,
  findToolCall,
  MarkupStripper,
  parseRunCodeCall,
  stripToolMarkup,
  type FoundCall,
  type RunCodeCall,
  type ToolKind,
} from "../../models/tool-calls";
import { documentAfterCall } from "./document-call";
import type { DocumentPlan } from "./document-plan";

/** Longer than any opening of a call, so that one split across pieces is still seen. */
const LOOK_BACK = 120;
/** Once this much follows a call, its closing fence has come and its place is final. */
const CALL_SETTLED_AFTER = 80;
const MAYBE_WRAPPED = /^\s*[\d`]/;

interface ReplyAbilities {
  /** Given when documents are available. */
  plan?: DocumentPlan;
  runsCode: boolean;
}

/** One step's reply as it arrives. Only the newest text is searched, so long replies stay cheap. */
export class StreamingReply {
  raw = "";
  codeCall?: RunCodeCall;
  private recent = "";
  private mentionsCode = false;
  private mentionsDocument = false;
  private readonly plain = new MarkupStripper();
  private document?: { found: FoundCall; body: MarkupStripper };

  constructor(private readonly abilities: ReplyAbilities) {}

  /** Answers the kind of call that the newest text begins, if any. */
  push(piece: string): ToolKind | undefined {
    this.raw += piece;
    this.recent = this.recent.slice(-LOOK_BACK) + piece;
    this.mentionsCode ||= this.abilities.runsCode && this.recent.includes("run_code");
    this.mentionsDocument ||= Boolean(this.abilities.plan) && this.recent.includes("generate_document");
    if (this.mentionsCode) this.codeCall = parseRunCodeCall(this.raw);
    if (this.mentionsDocument) this.followDocument(piece);
    this.plain.push(piece);
    return detectToolKind(this.recent);
  }

  get displayText(): string {
    if (this.codeCall) return stripToolMarkup(this.codeCall.before);
    if (!this.document || !this.abilities.plan) return this.plain.text;
    const { found, body } = this.document;
    const { intro, marker } = documentAfterCall(found, "", this.abilities.plan);
    // Unwrapping and trimming copy the whole text, so a document that begins plainly is spared both.
    const text = MAYBE_WRAPPED.test(found.after) ? unwrapDocument(body.text) : body.text;
    return `${wrapDocument(intro, "", marker)}\n\n${text}`;
  }

  private followDocument(piece: string): void {
    if (this.document && this.document.found.after.length > CALL_SETTLED_AFTER)
      return this.document.body.push(piece);
    const found = findToolCall(this.raw, "generate_document");
    if (!found) return;
    // A call inside a fence that is still open: the fence is the call's, not the document's.
    const inOpenFence = found.before.split("```").length % 2 === 0;
    this.document = { found, body: new MarkupStripper() };
    this.document.body.push(inOpenFence ? found.after.replace(/^\s*`*/, "") : found.after);
  }
}
