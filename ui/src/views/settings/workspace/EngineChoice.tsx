import { useState } from "react";
import type { EngineId, InstallableEngine } from "@/lib/platform/ipc";
import { CODING_ENGINE_LABEL, settingsStore, useSettings } from "@/lib/settings";
import { Icon } from "@/views/ui";
import { Choices, Row } from "../parts";
import { useEngineStatuses } from "../SettingsSession";
import { EngineInstallDialog } from "./EngineInstallDialog";

const ENGINES: { value: EngineId; title: string }[] = [
  {
    value: "brisel",
    title: "The agent behind Auto, Manual, Plan, and Ask. Works with cloud and Ollama models.",
  },
  {
    value: "claude-code",
    title:
      "Anthropic's Claude agent. Works with cloud and Ollama models; its own tools are disabled and it works through the same policy and approvals as the others.",
  },
  {
    value: "codex",
    title:
      "OpenAI's Codex agent. Works with cloud and Ollama models; it runs commands in its own sandbox and asks before leaving the project.",
  },
];

export function EngineChoice() {
  const chosen = useSettings(({ app }) => app.codingEngine);
  const statuses = useEngineStatuses();
  const [installing, setInstalling] = useState<InstallableEngine>();
  const isMissing = (engine: EngineId): engine is InstallableEngine =>
    engine !== "brisel" && !statuses[engine].data?.available;

  const options = ENGINES.map((engine) => ({
    ...engine,
    label: CODING_ENGINE_LABEL[engine.value],
    ...(isMissing(engine.value) && {
      title: "Not set up yet — click to set it up",
      mark: <Icon name="download" />,
    }),
  }));
  return (
    <Row
      label="Coding engine"
      hint="Which coding-agent SDK drives Auto, Manual, Plan, and Ask runs in the code workspace. All three work with cloud and Ollama models. Codex runs its commands in its own sandbox, and Claude Agent's tools go through the same policy and approvals as the others. Image generation is not available in coding runs."
    >
      <Choices
        label="Coding engine"
        value={chosen}
        options={options}
        onChange={(engine) =>
          isMissing(engine) ? setInstalling(engine) : settingsStore.setCodingEngine(engine)
        }
      />
      {installing && (
        <EngineInstallDialog
          engine={installing}
          onInstalled={statuses[installing].reload}
          onClose={() => setInstalling(undefined)}
        />
      )}
    </Row>
  );
}
