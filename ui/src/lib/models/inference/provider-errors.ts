import { providerContent } from "@/lib/platform/errors";

/** A piece that is itself a provider's error fails the stream instead of being shown. */
export function checkedPiece(piece: string): string {
  const { content, isProviderError } = providerContent(piece);
  if (isProviderError) throw new Error(content);
  return piece;
}
