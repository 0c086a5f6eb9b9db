import { diagramPng } from "@/lib/chat/documents/figures/diagram";
import { CodeBlock } from "@/views/message";
import { useFigure } from "./use-figure";

export function CanvasDiagram({ source }: { source: string }) {
  const figure = useFigure(source, () => diagramPng(source));
  if (figure === undefined) return <div className="canvas-placeholder live-status" />;
  return figure ? (
    <img src={figure.address} width={figure.naturalWidth} alt="Diagram" />
  ) : (
    <CodeBlock code={source} language="mermaid" />
  );
}
