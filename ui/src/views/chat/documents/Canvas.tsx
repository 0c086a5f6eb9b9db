import { useMemo } from "react";
import { canvasSegments } from "@/lib/chat/documents/canvas";
import { chartSvg } from "@/lib/chat/documents/figures/chart";
import { svgAddress } from "@/lib/chat/documents/figures/raster";
import { Markdown } from "@/views/message";
import { CanvasDiagram } from "./CanvasDiagram";
import { CanvasPicture } from "./CanvasPicture";

export function Canvas({
  markdown,
  title,
  streaming,
}: {
  markdown: string;
  title: string;
  streaming: boolean;
}) {
  const segments = useMemo(() => canvasSegments(markdown, title), [markdown, title]);
  return (
    <div className="canvas selectable">
      {segments.map((segment, index) => {
        switch (segment.type) {
          case "text":
            return (
              <Markdown
                key={index}
                text={segment.markdown}
                streaming={streaming && index === segments.length - 1}
              />
            );
          case "chart":
            return <img key={index} src={svgAddress(chartSvg(segment.spec))} alt="Chart" />;
          case "diagram":
            return <CanvasDiagram key={index} source={segment.source} />;
          case "image":
            return <CanvasPicture key={index} picture={segment} waiting={streaming} />;
        }
      })}
    </div>
  );
}
