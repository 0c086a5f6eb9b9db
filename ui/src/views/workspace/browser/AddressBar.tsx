import { type FormEvent, type Ref, useState } from "react";
import type { BrowserStep, BrowserTab } from "@/lib/platform/ipc";
import { isBlank } from "@/lib/workspace/browser/tabs";
import { IconButton, type IconName, Input } from "@/views/ui";

const STEPS: [BrowserStep, IconName, string][] = [
  ["back", "arrow-left", "Back"],
  ["forward", "arrow-right", "Forward"],
  ["reload", "reload", "Reload"],
];

interface AddressBarProps {
  tab: BrowserTab | undefined;
  field?: Ref<HTMLInputElement>;
  onStep(step: BrowserStep): void;
  /** Answers whether the address was accepted. */
  onSubmit(text: string): Promise<boolean>;
}

export function AddressBar({ tab, field, onStep, onSubmit }: AddressBarProps) {
  const [draft, setDraft] = useState<string>();
  const text = draft ?? (!tab || isBlank(tab) ? "" : tab.url);

  async function submit(event: FormEvent): Promise<void> {
    event.preventDefault();
    if (text.trim() && (await onSubmit(text.trim()))) setDraft(undefined);
  }

  return (
    <form className="browser-bar" onSubmit={submit}>
      {STEPS.map(([step, icon, label]) => (
        <IconButton
          key={step}
          icon={icon}
          label={label}
          tooltipSide="top"
          disabled={!tab}
          onClick={() => onStep(step)}
        />
      ))}
      <Input
        ref={field}
        aria-label="Address"
        placeholder="Search or enter a web address"
        spellCheck={false}
        value={text}
        onChange={(event) => setDraft(event.target.value)}
        onFocus={(event) => event.target.select()}
        onBlur={() => setDraft(undefined)}
      />
      {tab?.loading && <div className="browser-loading" role="progressbar" aria-label="Loading the page" />}
    </form>
  );
}
