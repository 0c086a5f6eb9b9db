import { AUTO_COMPACT_MAX_PCT, settingsStore, useSettings } from "@/lib/settings";
import { askConfirm, Badge, Button } from "@/views/ui";
import { NumberSelect, Row, Section, ToggleRow } from "../parts";

const COMPACT_MIN_PCT = 50;
const WINDOWS = {
  100_000: "100,000 tokens",
  200_000: "200,000 tokens (Standard)",
  500_000: "500,000 tokens (Long context)",
  1_000_000: "1,000,000 tokens",
};

const ENGINE_HINT = (
  <Badge title="Applies to the Tarq engine. Claude Agent and Codex manage their own context and ignore this setting.">
    Tarq engine only
  </Badge>
);

function clearMemory(): void {
  settingsStore.updateMemory({ persistedSnippetsCount: 0 });
  void askConfirm({
    title: "Memory cleared",
    body: "Workspace memory cleared.",
    confirmLabel: "OK",
    icon: "check",
    hideCancel: true,
  });
}

export function MemoryPage() {
  const memory = useSettings((settings) => settings.memory);
  const update = settingsStore.updateMemory;
  const threshold = memory.autoCompactThresholdPct;
  return (
    <Section>
      <ToggleRow
        checkbox
        label="Auto-Index Project Workspace"
        summary="Maintains AST embeddings and symbol index for low-latency lookups"
        checked={memory.autoIndexWorkspace}
        onChange={(autoIndexWorkspace) => update({ autoIndexWorkspace })}
      />
      <Row label="Fallback context window" summary="Assumed when the model's own window is unknown">
        <NumberSelect
          label="Fallback context window"
          value={memory.maxContextTokens}
          options={WINDOWS}
          onChange={(maxContextTokens) => update({ maxContextTokens })}
        />
      </Row>
      <ToggleRow
        checkbox
        label="Auto-compact"
        summary="Summarize older turns automatically as the context fills"
        chips={ENGINE_HINT}
        checked={memory.autoCompact}
        onChange={(autoCompact) => update({ autoCompact })}
      />
      <Row
        label="Auto-compact threshold"
        chips={ENGINE_HINT}
        summary={`Compacts before a message is sent, and inside the Tarq engine, when the context is at least ${threshold}% full. Claude Agent and Codex compact on their own.`}
      >
        <input
          type="range"
          aria-label="Auto-compact threshold"
          min={COMPACT_MIN_PCT}
          max={AUTO_COMPACT_MAX_PCT}
          value={threshold}
          disabled={!memory.autoCompact}
          onChange={(event) => update({ autoCompactThresholdPct: event.target.valueAsNumber })}
        />
        <span className="st-mono">{threshold}%</span>
      </Row>
      <ToggleRow
        checkbox
        label="Include Git Commit History"
        summary="Attaches recent commits to help understand project design decisions"
        checked={memory.includeGitHistory}
        onChange={(includeGitHistory) => update({ includeGitHistory })}
      />
      <Row
        label="Persisted Memory Snippets"
        summary={`${memory.persistedSnippetsCount} persistent facts saved across sessions`}
      >
        <Button onClick={clearMemory}>Clear Memory</Button>
      </Row>
    </Section>
  );
}
