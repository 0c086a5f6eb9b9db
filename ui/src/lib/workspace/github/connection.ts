// Whether the account is linked to GitHub, and to which repositories.
import { create } from "zustand";
import { openExternalUrl } from "@/lib/platform/ipc";
import { failureText, github, type GithubInstallation, type GithubRepo } from "./api";

const NOTICES = {
  success: "GitHub is connected.",
  pending: "Waiting for an owner of the organization to approve the install. Connect again once they have.",
  error: "GitHub could not be connected. Try again.",
};

export interface GithubConnection {
  loading: boolean;
  /** The service has no GitHub app. */
  unavailable: boolean;
  connected: boolean;
  installations: GithubInstallation[];
  repos: GithubRepo[];
  reposLoading: boolean;
  error?: string;
  /** The user was sent to GitHub and has not come back. */
  waiting: boolean;
  notice?: { kind: keyof typeof NOTICES; text: string };
}

export const useGithubConnection = create<GithubConnection>(() => ({
  loading: false,
  unavailable: false,
  connected: false,
  installations: [],
  repos: [],
  reposLoading: false,
  waiting: false,
}));
const { getState: get, setState: set } = useGithubConnection;

const showFailure = (fallback: string) => (error: unknown) => set({ error: failureText(error, fallback) });

async function readConnection(): Promise<void> {
  const { configured, connected, installations = [] } = await github.status();
  set({ unavailable: !configured, connected, installations, reposLoading: connected });
  if (!connected) return set({ repos: [] });
  await github.repos().then((repos) => set({ repos }), showFailure("Could not list the repositories."));
}

async function refresh(): Promise<void> {
  if (get().loading) return;
  set({ loading: true, error: undefined });
  await readConnection().catch(showFailure("Could not read the GitHub connection."));
  set({ loading: false, reposLoading: false });
}

async function sendToGithub(page: Promise<{ url: string }>): Promise<void> {
  set({ error: undefined, notice: undefined });
  await openExternalUrl((await page).url);
  set({ waiting: true });
}

export const githubConnection = {
  refresh,
  connect: () =>
    sendToGithub(github.installUrl()).catch(showFailure("Could not start the GitHub connection.")),

  /** Rejects when GitHub could not be opened. */
  authorize: (installationId: GithubInstallation["id"]) => sendToGithub(github.userAuthUrl(installationId)),

  async disconnect(installationId: GithubInstallation["id"]): Promise<void> {
    set({ error: undefined });
    await github.disconnect(installationId).then(refresh, showFailure("Could not disconnect."));
  },

  handleReturn(kind: keyof typeof NOTICES): void {
    set({ waiting: false, notice: { kind, text: NOTICES[kind] } });
    void refresh();
  },

  dismissNotice: () => set({ notice: undefined }),
};
