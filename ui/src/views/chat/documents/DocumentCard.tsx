import { CanvasCard } from "./CanvasCard";
import { DocumentFileCard } from "./DocumentFileCard";
import type { DocumentCardProps } from "./use-document";

export function DocumentCard({ canvas, ...document }: DocumentCardProps & { canvas?: boolean }) {
  return canvas ? <CanvasCard {...document} /> : <DocumentFileCard {...document} />;
}
