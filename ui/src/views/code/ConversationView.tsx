import { useMemo, useRef } from "react";
import { codeConversations } from "@/lib/session/conversations";
import { navigation } from "@/lib/platform/navigation";
import { projectRelativePath } from "@/lib/platform/project/paths";
import { useProject } from "@/lib/platform/project/store";
import { editAndResend, optimizeAndResend, planPanelTarget, retry, runPlan } from "@/lib/code/run/controls";
import { togglePlan } from "@/lib/code/run/view-requests";
import { useSettings } from "@/lib/settings";
import { MessageActionsContext } from "@/views/message";
import { Logo } from "@/views/ui";
import { type ConversationActions, ConversationActionsContext } from "./actions";
import { ComposerDock } from "./composer/ComposerDock";
import { ConversationNotices } from "./ConversationNotices";
import { Transcript, type TranscriptHandle } from "./transcript/Transcript";
import { useConversationDuties } from "./use-conversation-duties";
import "./ConversationView.css";

interface ConversationViewProps {
  conversationId: string;
  /** Runs the commands of a shell code block in the workspace terminal. */
  onRunCommand?(command: string): void;
  /** Told of each file that the running agent turns to. */
  onFileFocus?(path: string): void;
}

/** The main column of the code area. Give it the conversation's id as its `key`. */
export function ConversationView({ conversationId, onRunCommand, onFileFocus }: ConversationViewProps) {
  const transcript = useRef<TranscriptHandle>(null);
  const project = useProject((state) => state.project);
  const canOptimize = useSettings(({ app }) => app.localRuntime === "ollama" && !app.ollamaOptimizeForDevice);
  const importExternalRules = useSettings(({ instructions }) => instructions.importExternal);
  const readOnly = codeConversations.isBackground(conversationId);
  const loaded = useConversationDuties(conversationId, readOnly, onFileFocus);
  const { path: root, trusted } = project ?? {};

  const actions = useMemo((): ConversationActions => {
    const inProject = (path: string) => projectRelativePath(root, path) ?? path;
    const reading: ConversationActions = {
      viewDiff: (path) => navigation.show("changes", { focusedChange: { path: inProject(path) } }),
      openFile: (path) => navigation.openFile(inProject(path)),
      togglePlan: (turnId) => togglePlan(conversationId, planPanelTarget(conversationId, turnId)),
      importExternalRules,
    };
    const atNewest = <Result,>(result: Result) => (transcript.current?.showNewest(), result);
    const writing: ConversationActions = {
      retry: (turnId) => atNewest(retry(conversationId, turnId)),
      editAndResend: (turnId, text) => atNewest(editAndResend(conversationId, turnId, text)),
      runPlan: (turnId) => atNewest(runPlan(conversationId, turnId)),
      optimizeAndResend: canOptimize ? () => optimizeAndResend(conversationId) : undefined,
    };
    return readOnly ? reading : { ...reading, ...writing };
  }, [conversationId, root, readOnly, canOptimize, importExternalRules]);
  const messageActions = useMemo(
    () => ({ runCommand: trusted ? onRunCommand : undefined }),
    [trusted, onRunCommand],
  );

  const empty = (
    <div className="conversation-empty">
      <Logo size={40} />
      <h2>
        {project
          ? `Ask Zuvo to work on ${project.name || "this project"}.`
          : "Open a project folder to give Zuvo a workspace to act in."}
      </h2>
    </div>
  );

  return (
    <section className="conversation">
      {loaded && (
        <ConversationActionsContext value={actions}>
          <MessageActionsContext value={messageActions}>
            <Transcript ref={transcript} conversationId={conversationId} empty={empty}>
              <ConversationNotices conversationId={conversationId} project={project} />
            </Transcript>
          </MessageActionsContext>
          <ComposerDock
            conversationId={conversationId}
            project={project}
            readOnly={readOnly}
            onSend={() => transcript.current?.showNewest()}
          />
        </ConversationActionsContext>
      )}
    </section>
  );
}
