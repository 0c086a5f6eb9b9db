import { useState } from "react";
import { readModelSwitchSkip, writeModelSwitchSkip } from "@/lib/models/model-switch-confirm";
import { type ChatRequestMode, effectiveBackend, settingsStore, useSettings } from "@/lib/settings";
import { Choices, Row, Section, ToggleRow } from "../parts";
import { EngineChoice } from "./EngineChoice";
import { OllamaSettings } from "./OllamaSettings";

const BACKENDS = [
  { value: "optimized", label: "Zuvo", title: "Cloud models, with Zuvo's token optimization." },
  {
    value: "direct",
    label: "Direct routing",
    title: "The same cloud models, with nothing shortened on the way.",
  },
  {
    value: "ollama",
    label: "Ollama",
    title: "Run models locally on this computer. Nothing leaves your machine.",
  },
] as const;

const REQUEST_MODES = [
  {
    value: "full",
    label: "Instructions + history + message",
    title: "Full context: system instructions, conversation history, and your message.",
  },
  {
    value: "instruction_only",
    label: "Instructions + message",
    title: "System instructions and your message, without conversation history.",
  },
  {
    value: "history_only",
    label: "History + message",
    title: "Conversation history and your message, without system instructions.",
  },
  { value: "raw", label: "Message only", title: "Just your raw message — no instructions, no history." },
] as const;

const modeLabel = (mode: ChatRequestMode) => REQUEST_MODES.find(({ value }) => value === mode)?.label;

function chooseBackend(choice: (typeof BACKENDS)[number]["value"]): void {
  settingsStore.setInferenceBackend(choice === "ollama" ? "ollama" : "agent");
  if (choice !== "ollama") settingsStore.updateApp({ directRouting: choice === "direct" });
}

/** Without a mode, the service's default holds again. A refusal leaves the page as it was. */
function overrideMode(chatRequestMode: ChatRequestMode | undefined): Promise<void> {
  return settingsStore
    .updateChatRequestMode({ chatRequestMode, chatRequestModeOverride: chatRequestMode !== undefined })
    .catch(() => undefined);
}

export function WorkspacePage() {
  const app = useSettings((settings) => settings.app);
  const [confirmsSwitch, setConfirmsSwitch] = useState(() => !readModelSwitchSkip());
  const isLocal = effectiveBackend(app) === "ollama";
  const cloudChoice = app.directRouting ? "direct" : "optimized";
  return (
    <>
      <Section title="Inference">
        <Row
          label="Backend"
          hint="Zuvo uses the hosted models through your account and shortens long tool output and large pictures to save tokens. Direct routing uses the same models and sends everything as it is. Ollama runs models on this computer — no cloud usage and data stays on your machine."
        >
          <Choices
            label="Backend"
            value={isLocal ? "ollama" : cloudChoice}
            options={BACKENDS}
            onChange={chooseBackend}
          />
        </Row>
        <EngineChoice />
      </Section>
      <Section title="Model">
        <ToggleRow
          label="Confirm before switching model"
          summary="Ask first when changing the model in a chat whose last reply used the prompt cache within the hour."
          checked={confirmsSwitch}
          onChange={(on) => {
            writeModelSwitchSkip(!on);
            setConfirmsSwitch(on);
          }}
        />
      </Section>
      <Section title="Chat context">
        <ToggleRow
          label="Override the default mode"
          summary="Use your own request mode instead of the service's default."
          hint="The service sets a default request mode. Turn this on to pick a different mode for Chat only."
          checked={app.chatRequestModeOverride}
          onChange={(on) => overrideMode(on ? app.chatRequestMode : undefined)}
        />
        <div className="st-stack st-padded st-muted">
          {app.chatRequestModeOverride ? (
            <Choices
              label="Request mode"
              columns={2}
              value={app.chatRequestMode}
              options={REQUEST_MODES}
              onChange={overrideMode}
            />
          ) : (
            <p>
              Using the default: <b>{modeLabel(app.adminDefaultChatRequestMode)}</b>
            </p>
          )}
          <p>
            Active mode: <b>{modeLabel(app.effectiveChatRequestMode)}</b>
          </p>
        </div>
      </Section>
      {isLocal && <OllamaSettings />}
    </>
  );
}
