import { call } from "../call";

export interface AuthTokens {
  access_token: string;
  refresh_token: string;
  device_id?: string;
  /** Whole seconds since the epoch. */
  expires_at?: number;
}

export const authIpc = {
  /** The back end refreshes the tokens first when they are about to expire. */
  getTokens: (): Promise<AuthTokens> => call("agent_auth_get_tokens"),
  setTokens: (tokens: AuthTokens): Promise<void> => call("agent_auth_set_tokens", { tokens }),

  /** The organization's rules go with the session even when the tokens could not be cleared. */
  async clearTokens(): Promise<void> {
    try {
      await call("agent_auth_clear_tokens");
    } finally {
      await call("org_instructions_clear").catch(() => {});
    }
  },
};
