// Builds the request that starts a run.
import { modelProxyUrl } from "@/lib/platform/cloud";
import { ollamaErrors, TurnRefusal } from "@/lib/platform/errors";
import {
  type CatalogueModel,
  catalogueModelOf,
  contextWindowOf,
  knownModels,
  loadModelCatalogue,
} from "@/lib/models/inference";
import {
  compactToolHistory,
  ensureRuntimeReady,
  strictDeviceBudget,
  supportsTools,
} from "@/lib/models/inference/ollama";
import {
  ipcClient,
  type PermissionSnapshot,
  type RunRequest,
  type RunStartRequest,
} from "@/lib/platform/ipc";
import { type ModelTarget, resolveRunOptions } from "@/lib/models/options";
import { clamp } from "@/lib/base/numbers";
import {
  type ComposerModel,
  notesAsText,
  selectLivePlan,
  selectProgressNotes,
  selectToolHistory,
  sessionGrants,
  sessionStore,
} from "@/lib/session";
import { currentBackend, settingsStore } from "@/lib/settings";
import { approvalLevelOf, requestModeOf, type RunChoices } from "./choices";
import { activeTaskPrompt, historyMessage } from "./prompt";

const TEMPERATURE = 0.7;

const isLocal = () => currentBackend() === "ollama";

export function modelTarget({ provider, modelId }: ComposerModel, hasProject: boolean): ModelTarget {
  return {
    provider,
    modelId,
    local: isLocal(),
    engine: hasProject ? settingsStore.get().app.codingEngine : "brisel",
  };
}

async function catalogueEntry(modelId: string): Promise<CatalogueModel | undefined> {
  const isKnown = knownModels().some((model) => model.id === modelId);
  const models = isKnown
    ? knownModels()
    : await loadModelCatalogue().then(
        (catalogue) => catalogue.models,
        () => [],
      );
  return catalogueModelOf(models, modelId);
}

/** Where a model's requests go, and how much it can hold. */
export async function modelRoute({ provider, modelId }: Pick<ComposerModel, "provider" | "modelId">) {
  const { app } = settingsStore.get();
  const entry = await catalogueEntry(modelId);
  if (isLocal()) {
    const { numCtx, maxOutputTokens, maxCodingAgentSteps } = strictDeviceBudget(modelId);
    const localRuntime = {
      baseUrl: app.localRuntimeBaseUrl,
      numCtx: clamp(numCtx, 2048, 32_768),
      maxOutputTokens,
      maxTurns: maxCodingAgentSteps,
      keepAlive: `${app.localRuntimeKeepAliveMinutes}m`,
      compactPrompt: true,
    };
    return { provider, model: modelId, localRuntime };
  }
  const { contextWindow, configured } = contextWindowOf(entry);
  return {
    provider: entry?.apiProvider ?? provider,
    model: entry?.id ?? modelId,
    proxyBaseUrl: modelProxyUrl(),
    contextWindow,
    contextWindowConfigured: contextWindow === undefined ? undefined : configured,
    directRouting: app.directRouting || undefined,
  };
}

/** What earlier runs have left for later ones. */
export function carriedMemory(conversationId: string): Pick<RunRequest, "livePlan" | "progressNotes"> {
  const state = sessionStore.getState();
  const notes = notesAsText(selectProgressNotes(state, conversationId));
  return {
    livePlan: selectLivePlan(state, conversationId),
    progressNotes: notes.length > 0 ? notes : undefined,
  };
}

export function runHistory(conversationId: string, { modelId }: ComposerModel) {
  const budget = isLocal() ? strictDeviceBudget(modelId) : undefined;
  const entries = selectToolHistory(sessionStore.getState(), conversationId, budget?.maxHistoryMessages);
  return (budget ? compactToolHistory(entries, budget) : entries).map(historyMessage);
}

export interface RunDraft extends Pick<
  RunRequest,
  | "runId"
  | "conversationId"
  | "prompt"
  | "history"
  | "attachments"
  | "planContext"
  | "invokedSkill"
  | "invokedCommand"
> {
  workspaceRoot?: string;
  choices: RunChoices;
}

function permissionsFor({ conversationId, choices }: RunDraft, mode: RunRequest["mode"]): PermissionSnapshot {
  const { permissions } = settingsStore.get();
  const approvalLevel = approvalLevelOf(choices.mode);
  const asksForEverything = mode === "agent" && approvalLevel === "manual";
  return {
    approvalLevel,
    autoApproveReads: permissions.autoApproveRead,
    requireDiffApproval: asksForEverything || permissions.requireDiffApproval,
    allowNetwork: permissions.allowNetworkInSandbox,
    sessionAllowCommonShell: !asksForEverything,
    standingGrants: permissions.standingGrants,
    sessionGrants: sessionGrants(conversationId),
  };
}

export async function buildRunRequest(draft: RunDraft): Promise<RunRequest> {
  const { choices, ...given } = draft;
  const { app, memory, instructions, capabilities } = settingsStore.get();
  const hasProject = draft.workspaceRoot !== undefined;
  const mode = draft.planContext ? "agent" : requestModeOf(choices.mode, hasProject);
  const target = modelTarget(choices.model, hasProject);
  const { provider, model, ...route } = await modelRoute(choices.model);
  const { effort, speed } = await resolveRunOptions(target, choices.effort, choices.fast);
  const enableSubagents = target.engine === "brisel" && capabilities.enableSubagents;
  return {
    ...given,
    ...route,
    // An empty prompt stays empty: the back end fills it from the invoked command.
    ...(hasProject && {
      ...carriedMemory(draft.conversationId),
      prompt: draft.prompt && activeTaskPrompt(draft.prompt),
      reasoningEffort: effort,
    }),
    mode,
    engine: target.engine,
    model: { provider, model, temperature: TEMPERATURE },
    speed,
    permissions: permissionsFor(draft, mode),
    instructionsDisabled: instructions.disabled,
    importExternalSkills: instructions.importExternal,
    thoroughReasoning: app.defaultEffort === "high",
    autoCompact: memory.autoCompact,
    autoCompactThresholdPct: memory.autoCompactThresholdPct,
    allowUserQuestions: true,
    enableSubagents,
    helperLimits: enableSubagents ? { maxHelpers: capabilities.maxHelpers } : undefined,
  };
}

async function requireToolUse(modelId: string): Promise<void> {
  if (isLocal()) {
    await ensureRuntimeReady();
    if (!supportsTools(modelId)) throw ollamaErrors.toolsUnsupported(modelId);
    return;
  }
  const entry = knownModels().find((model) => model.id === modelId);
  if (entry?.supportsTools === false)
    throw new TurnRefusal(
      `${entry.version} can't use tools, so it can't work on a project. Pick another model, or use Chat.`,
    );
}

/** Starts a run that the store has recorded. The user may stop it at any moment of this. */
export async function startManagedRun(request: RunStartRequest): Promise<void> {
  const wasStopped = () =>
    sessionStore.getState().runs.find((run) => run.id === request.runId)?.status === "cancelled";
  if (request.workspaceRoot) await requireToolUse(request.model.model);
  if (wasStopped()) throw new Error("The run was stopped before it started.");
  await ipcClient.run.start(request);
  if (wasStopped()) await ipcClient.run.cancel(request.conversationId);
}
