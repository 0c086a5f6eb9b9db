import { useEffect, useEffectEvent, useState } from "react";
import { findMentions } from "@/lib/composer/mentions";
import { fuzzyMatches, type MenuEntry, triggerAt } from "@/lib/composer/triggers";
import type { Caret } from "./input";

export interface MentionSource {
  search(query: string): Promise<MenuEntry[]>;
  isKnownPath(path: string): boolean;
  open?(path: string): void;
}

/** The mentions or commands that fit what is being typed. */
export function useCompletionMenu(
  caret: Caret,
  commands: readonly MenuEntry[],
  mentions: MentionSource | undefined,
  onCommandMenu?: () => void,
) {
  const [found, setFound] = useState<MenuEntry[]>([]);
  const [choice, setChoice] = useState({ typed: "", index: 0, closed: false });

  const trigger = triggerAt(caret.before, caret.inFirstBlock);
  const isComplete =
    trigger && mentions && findMentions(`@${trigger.query}`, mentions.isKnownPath).length > 0;
  const query = trigger?.kind === "mention" && !isComplete ? trigger.query : undefined;
  const search = mentions?.search;
  const inCommand = trigger?.kind === "command";
  const commandMenuOpened = useEffectEvent(() => onCommandMenu?.());
  useEffect(() => void (inCommand && commandMenuOpened()), [inCommand]);
  useEffect(() => {
    if (query === undefined || !search) return setFound([]);
    let isCurrent = true;
    void search(query).then((entries) => isCurrent && setFound(entries));
    return () => void (isCurrent = false);
  }, [query, search]);

  if (choice.typed !== caret.before) setChoice({ typed: caret.before, index: 0, closed: false });
  const matching =
    trigger?.kind === "command"
      ? commands.filter(({ label }) => fuzzyMatches(trigger.query, label))
      : query === undefined
        ? []
        : found;
  const entries = choice.closed ? [] : matching;
  return {
    trigger: entries.length > 0 ? trigger : undefined,
    entries,
    index: Math.min(choice.index, entries.length - 1),
    highlight: (index: number) => setChoice({ ...choice, index: (index + entries.length) % entries.length }),
    close: () => setChoice({ ...choice, closed: true }),
  };
}
