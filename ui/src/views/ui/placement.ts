/** Where a menu or popover opens, and who decides whether it is open. */
export interface Placement {
  side?: "top" | "right" | "bottom" | "left";
  align?: "start" | "center" | "end";
  /** Leave both out to let the trigger decide. */
  open?: boolean;
  onOpenChange?(open: boolean): void;
}
