import { useMemo, useRef } from "react";
import type { ReasoningEffort } from "@/lib/platform/ipc";
import { navigation } from "@/lib/platform/navigation";
import { effectiveBackend, settingsStore, useSettings } from "@/lib/settings";
import { chatCommands } from "@/lib/composer/slash/commands";
import { useSlashSources } from "@/lib/composer/slash/sources";
import {
  Composer,
  type ComposerHandle,
  type ComposerProps,
  ModelPicker,
  useAttachmentPolicy,
} from "@/views/composer";
import "./chat.css";

interface ChatComposerProps extends Omit<ComposerProps, "ref"> {
  offersVoice?: boolean;
  hasWarmCache?(): boolean;
}

const CHAT_EFFORTS = ["low", "medium", "high"] as const;
/** The effort is kept with the account, and the service applies it; a local model's chat takes none. */
const LOCAL_EFFORTS = [] as const;

function chooseEffort(level: ReasoningEffort): void {
  if (level !== "xhigh") settingsStore.updateApp({ defaultEffort: level });
}

/** The composer with the chat area's model, commands and attachments. */
export function ChatComposer({ offersVoice, hasWarmCache, ...composer }: ChatComposerProps) {
  const box = useRef<ComposerHandle>(null);
  const { activeProvider, activeModelId, activeModelLabel } = useSettings(({ model }) => model);
  const effort = useSettings(({ app }) => app.defaultEffort);
  const local = useSettings(({ app }) => effectiveBackend(app) === "ollama");
  const [sources, readSourcesAgain] = useSlashSources(undefined, composer.running);
  const commands = useMemo(() => chatCommands(sources), [sources]);
  const attachments = useAttachmentPolicy(activeModelId);
  const picker = (
    <ModelPicker
      audience="chat"
      value={{ provider: activeProvider, modelId: activeModelId, label: activeModelLabel }}
      effort={{ value: effort, levels: local ? LOCAL_EFFORTS : CHAT_EFFORTS, onChange: chooseEffort }}
      hasWarmCache={hasWarmCache}
      onChange={settingsStore.setActiveModel}
      onChosen={() => box.current?.focus()}
    />
  );
  return (
    <Composer
      ref={box}
      rich
      voiceInput
      commands={commands}
      onCommandMenu={readSourcesAgain}
      attachments={attachments}
      trailing={picker}
      onVoiceMode={offersVoice ? () => navigation.setVoiceOpen(true) : undefined}
      {...composer}
    />
  );
}
