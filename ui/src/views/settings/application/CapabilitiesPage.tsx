import { useState } from "react";
import { asNumber } from "@/lib/base/json";
import { clamp } from "@/lib/base/numbers";
import { DEFAULT_GROUPS, settingsStore, useSettings } from "@/lib/settings";
import { Input } from "@/views/ui";
import { Row, Section, ToggleRow } from "../parts";

const SWITCHES = [
  {
    field: "enableWebTools",
    label: "Web Search & Browsing Tools",
    summary: "Only stored: web search in chat and the agent's browser tools work either way",
  },
  {
    field: "enableImageInspection",
    label: "Multimodal Image Inspection",
    summary: "Allows passing screenshots and images into model context",
  },
  {
    field: "enableTerminalExecution",
    label: "Direct Terminal Bridge (PTY)",
    summary: "Enables running bash / zsh subprocesses, with your own rights: they are not isolated",
  },
  {
    field: "enableBackgroundWatchers",
    label: "Background File & CI Watchers",
    summary: "Listens for test failures and rebuild events automatically",
  },
  {
    field: "enableSubagents",
    label: "Parallel Subagents (Tarq)",
    summary:
      "Lets the Tarq coding engine split independent sub-tasks across concurrent subagents in a trusted project. No effect on Codex or Claude Agent.",
  },
] as const;

function HelperLimits({ stored }: { stored: number }) {
  const [typed, setTyped] = useState<string>();

  function commit(): void {
    if (typed === undefined) return;
    const maxHelpers = clamp(Math.round(asNumber(typed) ?? DEFAULT_GROUPS.capabilities.maxHelpers), 1, 12);
    if (maxHelpers !== stored) settingsStore.updateCapabilities({ maxHelpers });
    setTyped(undefined);
  }

  return (
    <Section
      title="Subagent limits"
      description="Helpers run read-only searches in parallel. Available on the Tarq engine only."
    >
      <Row label="Max helpers per run" hint="1 to 12">
        <Input
          aria-label="Max helpers per run"
          type="number"
          min={1}
          max={12}
          value={typed ?? stored}
          onChange={(event) => setTyped(event.target.value)}
          onBlur={commit}
          onKeyDown={(event) => event.key === "Enter" && commit()}
        />
      </Row>
    </Section>
  );
}

export function CapabilitiesPage() {
  const capabilities = useSettings((settings) => settings.capabilities);
  return (
    <>
      <Section>
        {SWITCHES.map(({ field, ...texts }) => (
          <ToggleRow
            key={field}
            checkbox
            {...texts}
            checked={capabilities[field]}
            onChange={(on) => settingsStore.updateCapabilities({ [field]: on })}
          />
        ))}
      </Section>
      {capabilities.enableSubagents && <HelperLimits stored={capabilities.maxHelpers} />}
    </>
  );
}
