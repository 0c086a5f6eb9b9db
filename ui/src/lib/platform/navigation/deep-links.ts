import { appWindow, onDeepLink } from "@/lib/platform/ipc";
import { oneOf } from "@/lib/base/json";

export type GithubReturn = "success" | "pending" | "error";

function githubReturnOf(link: string): GithubReturn | undefined {
  const url = URL.canParse(link) ? new URL(link) : undefined;
  if (url?.protocol !== "zuvo-agent:" || url.host !== "github" || url.pathname !== "/connected")
    return undefined;
  return oneOf(url.searchParams.get("connect"), ["success", "pending"]) ?? "error";
}

/** A finished sign-in only brings the window forward: it is the polling that completes it. */
export function setupDeepLinks(onGithubReturn: (outcome: GithubReturn) => void): () => void {
  return onDeepLink((link) => {
    const outcome = githubReturnOf(link);
    if (outcome || link.includes("auth/complete")) void appWindow.bringForward();
    if (outcome) onGithubReturn(outcome);
  });
}
