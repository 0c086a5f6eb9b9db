import { useEffect, useMemo, useRef, useState } from "react";
import type { Attachment } from "@/lib/composer/attachments/kinds";
import { hasWarmCache } from "@/lib/models/model-switch-confirm";
import { useNavigation } from "@/lib/platform/navigation";
import type { Project } from "@/lib/platform/project/store";
import { choicesOf, chooseEffort, chooseModel } from "@/lib/code/run/choices";
import { RUN_MODES } from "@/lib/composer/run-modes";
import { chooseMode, runBuiltInCommand, stopRun, stopRunAndQueue } from "@/lib/code/run/controls";
import { messageQueue } from "@/lib/composer/queue";
import { modelTarget } from "@/lib/code/run/request";
import { isCompacting } from "@/lib/code/run/compact";
import { isBusy, sendMessage, usePreparedSends, useSendErrors } from "@/lib/code/run/send";
import { useBrowserMode, useMentionRequest } from "@/lib/code/run/view-requests";
import {
  type ComposerMode,
  selectLatestRun,
  selectPendingQuestion,
  selectTranscript,
  sessionStore,
  useSessionData,
  useSessionParts,
} from "@/lib/session";
import { useSettings } from "@/lib/settings";
import { writeStored } from "@/lib/base/storage";
import { codeCommands } from "@/lib/composer/slash/commands";
import { useSlashSources } from "@/lib/composer/slash/sources";
import { ModelAvailabilityNotice } from "@/views/composer/ModelAvailabilityNotice";
import { Composer, type ComposerHandle, ModelPicker, useAttachmentPolicy } from "@/views/composer";
import { FastToggle } from "@/views/composer/FastToggle";
import { ModePicker } from "@/views/composer/ModePicker";
import { Icon, useKeptKeysInMessageBox } from "@/views/ui";
import { NextStepCard } from "../cards/NextStepCard";
import { QuestionCard } from "../cards/QuestionCard";
import { ContextBanner } from "@/views/composer/context/ContextBanner";
import { ContextRing } from "@/views/composer/context/ContextRing";
import { BrowserActivityLine } from "./BrowserActivityLine";
import { QueueList } from "@/views/composer/QueueList";
import { useContextMeter } from "./use-context-meter";
import { useModelOptions } from "./use-model-options";
import { useNextStep } from "./use-next-step";
import { useProjectMentions } from "./use-project-mentions";

interface ComposerDockProps {
  conversationId: string;
  project: Project | undefined;
  /** The conversation is a background agent's. */
  readOnly: boolean;
  onSend(): void;
}

function placeholderFor(mode: ComposerMode, project: Project | undefined, readOnly: boolean): string {
  if (readOnly)
    return "This is a background agent's conversation. Steer or stop it from the Background tasks panel.";
  if (!project) return "Write a message…";
  const changesFiles = RUN_MODES.find((entry) => entry.mode === mode)?.changesFiles;
  return changesFiles
    ? "Ask Zuvo to change this project…"
    : `Ask about this project — ${mode} mode can't change files`;
}

/** The composer of a code conversation, with everything that docks above it. */
export function ComposerDock({ conversationId, project, readOnly, onSend }: ComposerDockProps) {
  const composer = useRef<ComposerHandle>(null);
  // The code area's conversation loads on its first showing, and its box comes once the conversation has.
  useKeptKeysInMessageBox();
  const settings = useSettings();
  const { runId, status, question, draft } = useSessionParts((state) => {
    const run = selectLatestRun(state, conversationId);
    return {
      runId: run?.id,
      status: run?.status,
      question: selectPendingQuestion(state, conversationId),
      draft: state.composers[conversationId]?.draft,
    };
  });
  const choices = useSessionData((state) => choicesOf(state.composers[conversationId], settings));
  const { mode, model } = choices;
  const running = status === "running";
  const preparing = usePreparedSends((sends) => sends[conversationId] === true);
  const [boxIsEmpty, setBoxIsEmpty] = useState(!draft);
  const [composing, setComposing] = useState(false);
  const hasSendError = useSendErrors((errors) => errors[conversationId] !== undefined);
  const inSight = useNavigation((state) => state.area === "code");
  const browserArmed = useBrowserMode((state) => state.armed);

  const [sources, readSourcesAgain] = useSlashSources(project?.path, `${project?.trusted} ${running}`);
  const commands = useMemo(() => codeCommands(sources), [sources]);
  const mentions = useProjectMentions(project?.path);
  const attachments = useAttachmentPolicy(model.modelId);
  const options = useModelOptions(modelTarget(model, project !== undefined));
  const meter = useContextMeter(conversationId, project?.path, choices, running);
  // Text that an input method is still composing is in the box, although no draft holds it yet.
  const nextStep = useNextStep(conversationId, boxIsEmpty && !composing);

  const requestedMention = useMentionRequest();
  useEffect(() => {
    if (!requestedMention.reference) return;
    composer.current?.insertMention(requestedMention.reference, requestedMention.snippet);
    useMentionRequest.setState({ reference: undefined, snippet: undefined });
  }, [requestedMention]);

  async function send(text: string, files?: Attachment[]): Promise<boolean> {
    onSend();
    return (await sendMessage(conversationId, { text, attachments: files })) !== undefined;
  }

  /** The queue waits for the user until this is over. */
  const queueBlocked = status === "failed" || hasSendError || readOnly || meter.compact.compacting;

  /**
   * Behind the messages about to go out, behind one sent just before whose run has not begun, which would refuse
   * it, and behind a compaction, which holds the conversation until its summary comes.
   */
  async function sendInTurn(text: string, files: Attachment[] = []): Promise<boolean> {
    const held =
      isBusy(conversationId) ||
      isCompacting(conversationId) ||
      messageQueue.holds(conversationId, queueBlocked);
    if (!held) return send(text, files);
    messageQueue.add(conversationId, text, files);
    return true;
  }

  async function submit(text: string, files: Attachment[]) {
    // A draft kept apart under this key would otherwise come back after its message was sent.
    writeStored(`draft_${conversationId}`, undefined);
    if (!(await sendInTurn(text, files))) composer.current?.restore(text, files);
  }

  function saveDraft(text: string) {
    setBoxIsEmpty(text === "");
    sessionStore.updateComposer(conversationId, { draft: text });
  }

  const cacheIsWarm = () =>
    hasWarmCache(
      selectTranscript(sessionStore.getState(), conversationId).map((turn) => ({
        ...turn,
        createdAt: turn.at,
      })),
    );

  const leading = (
    <>
      <ContextRing {...meter} disabled={readOnly} />
      <ModePicker
        value={mode}
        disabled={readOnly}
        onChange={(next) => chooseMode(conversationId, next)}
        onChosen={() => composer.current?.focus()}
      />
      {browserArmed && (
        <button
          type="button"
          className="composer-control"
          aria-pressed
          title="The next message uses the browser. Click to turn off"
          onClick={() => useBrowserMode.setState({ armed: false })}
        >
          <Icon name="globe" />
          Browser
        </button>
      )}
    </>
  );
  const trailing = (
    <>
      {options.fast && (
        <FastToggle
          on={choices.fast}
          priceHint={options.fast.hint}
          onChange={(on) => sessionStore.updateComposer(conversationId, { speed: on ? "fast" : "standard" })}
        />
      )}
      <ModelPicker
        value={model}
        audience="coding"
        disabled={readOnly}
        hasWarmCache={cacheIsWarm}
        effort={
          options.effort && {
            ...options.effort,
            value: choices.effort,
            onChange: (level) => chooseEffort(conversationId, level),
          }
        }
        onChange={(next) => chooseModel(conversationId, next)}
        onChosen={() => composer.current?.focus()}
      />
    </>
  );

  return (
    <div className="conversation-dock">
      <ModelAvailabilityNotice compact />
      {!readOnly && (
        <ContextBanner
          conversationId={conversationId}
          report={meter.report}
          model={model}
          running={running}
          compact={meter.compact}
        />
      )}
      {question && (
        <QuestionCard
          key={`${question.toolCallId} ${question.at}`}
          request={question}
          onLeave={() => composer.current?.focus()}
        />
      )}
      {nextStep.card && !readOnly && (
        <NextStepCard
          card={nextStep.card}
          hasShortcut={boxIsEmpty && inSight}
          onAnswer={sendInTurn}
          onDismiss={nextStep.dismissCard}
        />
      )}
      <QueueList
        conversationId={conversationId}
        busy={running || preparing || meter.compact.compacting}
        blocked={queueBlocked}
        inSight={inSight}
        send={send}
      />
      <Composer
        ref={composer}
        rich
        autoFocus={!question}
        voiceInput
        draft={draft}
        onDraftChange={saveDraft}
        onComposing={setComposing}
        placeholder={placeholderFor(mode, project, readOnly)}
        disabled={readOnly}
        running={running}
        attachments={attachments}
        mentions={mentions}
        commands={commands}
        onCommandMenu={readSourcesAgain}
        onCommand={(id) => runBuiltInCommand(conversationId, id)}
        hint={nextStep.hint}
        onHintUsed={nextStep.dismissHint}
        onSubmit={submit}
        onQueue={(text, files) => messageQueue.add(conversationId, text, files)}
        onStop={(how) => (how === "button" ? stopRunAndQueue : stopRun)(conversationId)}
        leading={leading}
        trailing={trailing}
      />
      <BrowserActivityLine conversationId={conversationId} activeRunId={running ? runId : undefined} />
    </div>
  );
}
