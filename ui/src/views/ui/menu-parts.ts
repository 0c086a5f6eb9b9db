import { type ContextMenu, DropdownMenu } from "radix-ui";
import { createContext } from "react";

/** Tells the items which kind of menu they are in, so that one list of items can serve both. */
export const MenuParts = createContext<typeof DropdownMenu | typeof ContextMenu>(DropdownMenu);
