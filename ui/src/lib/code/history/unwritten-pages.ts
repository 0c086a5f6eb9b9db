/** The archive pages that paging has cut from transcripts and that no write has stored yet. */
import type { ArchivePage } from "@/lib/session";

export class UnwrittenPages {
  private pages: ArchivePage[] = [];

  add(pages: readonly ArchivePage[]): void {
    this.pages.push(...pages);
  }

  /** The page cut last at that place. */
  find(conversationId: string, index: number): ArchivePage | undefined {
    return this.pages.findLast((page) => page.conversationId === conversationId && page.index === index);
  }

  of(conversationId: string): ArchivePage[] {
    return this.pages.filter((page) => page.conversationId === conversationId);
  }

  all(): ArchivePage[] {
    return [...this.pages];
  }

  /** The given pages are stored now, or back in their transcripts. */
  drop(pages: readonly ArchivePage[]): void {
    this.pages = this.pages.filter((page) => !pages.includes(page));
  }

  forget(conversationId: string): void {
    this.pages = this.pages.filter((page) => page.conversationId !== conversationId);
  }

  /** Empties the buffer, and gives what it held. */
  takeAll(): ArchivePage[] {
    const pages = this.pages;
    this.pages = [];
    return pages;
  }
}
