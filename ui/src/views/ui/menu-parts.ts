import { type ContextMenu, DropdownMenu } from "radix-ui";
import { createContext } from "react";

/** Tells the items which kind of menu they are in, so that one list of items can serve both. */
export const MenuParts = createContext<typeof DropdownMenu | typeof ContextMenu>(DropdownMenu);

/** A view that finishes loading may take the focus, which is not the user leaving the menu. */
export const stayOpen = (event: Event) => event.preventDefault();
