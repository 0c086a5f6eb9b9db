import { type ContextSnapshot, ipcClient } from "@/lib/platform/ipc";
import { currentChoices } from "@/lib/code/run/choices";
import { buildRunRequest, runHistory } from "@/lib/code/run/request";

const MAX_CACHED = 60;
const PREVIEW_RUN_ID = "00000000-0000-4000-8000-000000000000";

const previews = new Map<string, ContextSnapshot>();

/**
 * How full the context of the conversation's next message would be: at once when the same request was
 * measured before, else through `measure`.
 */
export async function previewContext(
  conversationId: string,
  workspaceRoot: string | undefined,
): Promise<{ known?: ContextSnapshot; measure(): Promise<ContextSnapshot> }> {
  const choices = currentChoices(conversationId);
  const history = runHistory(conversationId, choices.model);
  const request = await buildRunRequest({
    runId: PREVIEW_RUN_ID,
    conversationId,
    workspaceRoot,
    choices,
    history,
    prompt: "",
  });
  const size = history.reduce((total, message) => total + message.content.length, 0);
  const key = JSON.stringify({
    ...request,
    history: [history.length, size, history.at(-1)?.content.slice(-40)],
  });
  const remember = (snapshot: ContextSnapshot) => {
    previews.delete(key);
    previews.set(key, snapshot);
    for (const oldest of [...previews.keys()].slice(0, -MAX_CACHED)) previews.delete(oldest);
    return snapshot;
  };
  const known = previews.get(key);
  return { known, measure: async () => remember(await ipcClient.run.contextPreview(request)) };
}
