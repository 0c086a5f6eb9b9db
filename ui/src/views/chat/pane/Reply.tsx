import { lazy, memo, Suspense } from "react";
import type { OutputFile } from "@/lib/chat/code-runner/api";
import { isCardFile } from "@/lib/chat/code-runner/output-files";
import type { StoredRun } from "@/lib/chat/code-runner/run";
import { regenerate } from "@/lib/chat/pane/send";
import { usePane } from "@/lib/chat/pane/state";
import { optimizedUsage } from "@/lib/chat/usage";
import { removeLastAssistantTurn } from "@/lib/chat/store";
import type { ChatMessage } from "@/lib/platform/cloud";
import { stripFrontMatter } from "@/lib/chat/documents/front-matter";
import { readDocumentReply } from "@/lib/chat/documents/reply";
import { providerContent } from "@/lib/platform/errors";
import type { CatalogueModel } from "@/lib/models/inference/catalogue-model";
import { useFeatureFlag, useSettings } from "@/lib/settings";
import { extractSkillDraft } from "@/lib/composer/slash/skill-prompts";
import { AssistantMessage, Markdown } from "@/views/message";
import { CodeRuns } from "./CodeRuns";
import { FailedTurn } from "./FailedTurn";
import { SkillDraftCard } from "./SkillDraftCard";
import { TurnStatus } from "./TurnStatus";

const DocumentCard = lazy(async () => ({
  default: (await import("../documents/DocumentCard")).DocumentCard,
}));
const GeneratedFiles = lazy(async () => ({
  default: (await import("../documents/GeneratedFiles")).GeneratedFiles,
}));

interface ReplyProps {
  chatId: string;
  message: ChatMessage;
  modelName?: string;
  model?: CatalogueModel;
  isFirst: boolean;
  isLast: boolean;
  answersSkillRequest: boolean;
  busy: boolean;
}

export const Reply = memo(function Reply({
  chatId,
  message,
  modelName,
  model,
  isFirst,
  isLast,
  answersSkillRequest,
  busy,
}: ReplyProps) {
  const turn = usePane((pane) => (isLast && pane.turn?.replyId === message.id ? pane.turn : undefined));
  const followedText = usePane(({ followed }) =>
    followed?.replyId === message.id ? followed.text : undefined,
  );
  const directRouting = useSettings(({ app }) => app.directRouting);
  const showsUsage = useFeatureFlag("prompt_caching") && !directRouting;

  const streaming = turn !== undefined || followedText !== undefined;
  const { content, isProviderError } = providerContent(followedText ?? message.content);
  const images = turn?.images ?? message.generatedImages ?? [];
  const failure = streaming
    ? undefined
    : (message.turnError ?? (isProviderError && images.length === 0 ? { message: content } : undefined));
  if (failure) {
    const onSkip = isLast ? () => removeLastAssistantTurn(chatId) : undefined;
    return (
      <FailedTurn
        {...failure}
        modelName={modelName}
        modelColor={model?.color ?? message.color}
        busy={busy}
        onRegenerate={() => regenerate(message.id)}
        onSkip={onSkip}
      />
    );
  }

  const runs = turn?.runs ?? ((message.codeOutputs?.runs ?? []) as StoredRun[]);
  const files = (message.codeOutputs?.files ?? []) as OutputFile[];
  const document = readDocumentReply(content);
  const text = document?.intro ?? content;
  const introducesFiles = text !== "" && images.length === 0 && files.some(isCardFile);
  // Copy takes the whole reply: the intro, wherever it shows, and the document as its card copies it.
  const copyText = [text, document && stripFrontMatter(document.document).trim()]
    .filter(Boolean)
    .join("\n\n");
  const skillDraft = answersSkillRequest && !streaming ? extractSkillDraft(content) : undefined;

  const step = turn?.steps.findLast(({ status }) => status === "running");
  const drawing = step?.tool === "generate_image" && images.length === 0;
  const blank = !content && runs.length + images.length === 0;
  const status = (
    <>
      {runs.length > 0 && <CodeRuns runs={runs} working={streaming} />}
      {turn && !drawing && <TurnStatus turn={turn} label={step?.label ?? (blank ? "Thinking" : undefined)} />}
    </>
  );
  const hasCards = document || files.length > 0 || skillDraft;
  return (
    <AssistantMessage
      text={introducesFiles ? "" : text}
      copyText={copyText}
      at={message.createdAt}
      model={
        modelName
          ? { name: modelName, color: model?.color ?? message.color, logoUrl: model?.providerLogoUrl }
          : undefined
      }
      usage={showsUsage && message.usage && !streaming ? optimizedUsage(message.usage, isFirst) : undefined}
      images={images}
      streaming={streaming}
      showThinking={!turn && blank}
      providerError={isProviderError}
      imageGenerating={drawing}
      latest={isLast && !streaming}
      actionsDisabled={busy}
      onRetry={() => regenerate(message.id)}
      status={status}
    >
      {hasCards && (
        <Suspense>
          {document && (
            <DocumentCard
              markdown={document.document}
              format={document.marker.format}
              canvas={document.marker.canvas}
              fallbackTitle={document.marker.title}
              streaming={streaming}
            />
          )}
          {files.length > 0 && (
            <GeneratedFiles files={files} intro={introducesFiles && <Markdown text={text} />} />
          )}
          {skillDraft && <SkillDraftCard {...skillDraft} />}
        </Suspense>
      )}
    </AssistantMessage>
  );
});
