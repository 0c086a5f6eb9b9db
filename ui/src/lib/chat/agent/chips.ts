import type { ToolKind } from "../../models/tool-calls";

export interface ChatStep {
  id: string;
  tool: string;
  status: "running" | "done" | "error";
  label: string;
}

export const KIND_LABELS: Record<ToolKind, string> = {
  generate_image: "Generating image",
  generate_document: "Preparing document",
  tavily_search: "Searching the web…",
};

const kindOf = (tool: string) =>
  tool === "web_search" || tool.startsWith("tavily_") ? "tavily_search" : tool;

/** The status chips of one turn. */
export class Chips {
  private steps: ChatStep[] = [];

  constructor(private readonly onChange?: (steps: ChatStep[]) => void) {}

  /** Shows a call that the model is still writing. */
  announce(kind: ToolKind): void {
    if (this.steps.some(({ tool }) => kindOf(tool) === kind)) return;
    this.publish([
      ...this.steps,
      { id: `stream-${kind}`, tool: kind, status: "running", label: KIND_LABELS[kind] },
    ]);
  }

  /** Shows a call that runs, reviving an unfinished chip of its tool. Answers the way to end the chip. */
  start(tool: string, label: string): (status: "done" | "error") => void {
    const steps = this.steps.filter(({ id }) => id !== `stream-${kindOf(tool)}`);
    const unfinished = steps.findLast((step) => step.tool === tool && step.status !== "done");
    const chip: ChatStep = {
      id: unfinished?.id ?? `${tool}-${steps.length}-${Date.now()}`,
      tool,
      status: "running",
      label,
    };
    this.publish(unfinished ? steps.with(steps.indexOf(unfinished), chip) : [...steps, chip]);
    return (status) => this.publish(this.steps.map((step) => (step === chip ? { ...chip, status } : step)));
  }

  clear(): void {
    this.publish([]);
  }

  private publish(steps: ChatStep[]): void {
    this.steps = steps;
    this.onChange?.(steps);
  }
}
