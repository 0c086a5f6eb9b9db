import { expect, it, onTestFinished, vi } from "vitest";
import { useProject } from "@/lib/platform/project/store";
import { installFakeBridge, installScriptedService } from "@/testing";
import { useProjectGitFacts, watchProjectGitFacts } from "./project-facts";

it("asks again on each window focus while the service has no GitHub app, and keeps unchanged facts", async () => {
  // The focus of the window, which is all of the window that this reads.
  vi.stubGlobal("window", new EventTarget());
  onTestFinished(() => void vi.unstubAllGlobals());
  const service = installScriptedService().answer("GET /webagent/status", { configured: false });
  installFakeBridge().on("workspace_read_file", ({ path }) => ({
    content:
      path === ".git/HEAD"
        ? "ref: refs/heads/main\n"
        : '[remote "origin"]\n\turl = git@github.com:ada/pear.git',
  }));
  useProject.setState({ project: { path: "/pear", name: "pear", trusted: false } });
  const stop = watchProjectGitFacts();
  const facts = vi.fn();
  await vi.waitFor(() => expect(service.requestsTo("GET /webagent/status")).toHaveLength(1));
  const unsubscribe = useProjectGitFacts.subscribe(facts);
  window.dispatchEvent(new Event("focus"));
  await vi.waitFor(() => expect(service.requestsTo("GET /webagent/status")).toHaveLength(2));
  expect(useProjectGitFacts.getState()).toEqual({ branch: "main", remote: "ada/pear" });
  expect(facts).not.toHaveBeenCalled();
  unsubscribe();
  stop();
});
