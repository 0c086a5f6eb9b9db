import { useState } from "react";
import { DRAFT_PLACES, keptDraft } from "@/lib/chat/drafts";
import { startChat } from "@/lib/chat/store";
import { contextReport, DEFAULT_WINDOW } from "@/lib/code/run/context-report";
import { catalogueModelOf, contextWindowOf, useKnownModels } from "@/lib/models/inference";
import { useNavigation } from "@/lib/platform/navigation";
import { useSettings } from "@/lib/settings";
import { ContextRing } from "@/views/composer/context/ContextRing";
import { Logo, useKeptKeysInMessageBox } from "@/views/ui";
import { ChatComposer } from "./ChatComposer";
import { ModelAvailabilityNotice } from "../composer/ModelAvailabilityNotice";

/** The context that a draft would fill, at four characters to a token. */
function useDraftReport(draft: string) {
  const modelId = useSettings(({ model }) => model.activeModelId);
  const fallback = useSettings(({ memory }) => memory.maxContextTokens) || DEFAULT_WINDOW;
  const { contextWindow: window = fallback, configured } = contextWindowOf(
    catalogueModelOf(useKnownModels(), modelId),
  );
  const used = Math.min(window, Math.ceil(draft.length / 4));
  return contextReport({
    used,
    window,
    windowEstimated: !configured,
    authoritative: false,
    autocompactAt: 0,
    categories: [{ id: "messages", label: "Messages", tokens: used, estimated: true, items: [] }],
  });
}

/** The chat area while no chat is open. */
export function Launcher() {
  const name = useSettings(({ profile }) => profile.name.trim());
  const voiceOpen = useNavigation((state) => state.voiceOpen);
  const [kept] = useState(() => keptDraft(DRAFT_PLACES.launcher));
  const [draft, setDraft] = useState(kept.draft);
  const report = useDraftReport(draft);
  useKeptKeysInMessageBox();
  return (
    <div className="launcher">
      <h1>
        <Logo size={32} />
        {name ? `Welcome back, ${name}` : "Welcome back"}
      </h1>
      <div className="chat-column" hidden={voiceOpen}>
        <ChatComposer
          autoFocus
          offersVoice
          placeholder="Ask Zuvo anything…"
          leading={<ContextRing report={report} terse />}
          draft={kept.draft}
          onDraftChange={(text) => {
            setDraft(text);
            kept.onDraftChange(text);
          }}
          onSubmit={(text, attachments) => startChat(text, attachments)}
        />
        <ModelAvailabilityNotice />
      </div>
    </div>
  );
}
