import { useEffect, useEffectEvent, useState } from "react";
import {
  github,
  type GithubInstallation,
  type GithubRepo,
  isValidRepoName,
  needsGithubAuthorization,
} from "@/lib/workspace/github/api";
import { githubConnection, useGithubConnection } from "@/lib/workspace/github/connection";
import { Button, Field, Input, Select } from "@/views/ui";
import type { DialogWork, ProjectSource } from "./project-source";

const INVALID_NAME =
  "Use letters, numbers, hyphens, underscores, or dots. No spaces or names made up of just . or ..";
const VISIBILITIES = [
  { isPrivate: true, label: "Private", hint: "Only people you give access to." },
  { isPrivate: false, label: "Public", hint: "Anyone on or off GitHub." },
];

/** The step that creates a repository. `onDone` is given the new one, or nothing when the user goes back. */
export function useNewRepository(work: DialogWork, onDone: (repo?: GithubRepo) => void): ProjectSource {
  const { connected, installations, notice } = useGithubConnection();
  const [login, setLogin] = useState<string>();
  const [name, setName] = useState("");
  const [isPrivate, setPrivate] = useState(true);
  const [unauthorized, setUnauthorized] = useState<GithubInstallation>();
  const accounts = installations.filter(({ suspended }) => !suspended);
  const account = accounts.find(({ accountLogin }) => accountLogin === login) ?? accounts[0];
  const isValid = isValidRepoName(name);

  const forgetRefusal = useEffectEvent(() => {
    setUnauthorized(undefined);
    work.clearError();
  });
  useEffect(() => void (notice?.kind === "success" && forgetRefusal()), [notice]);

  const create = (owner: GithubInstallation) =>
    work.attempt("creating", "Could not create the repository.", async () => {
      setUnauthorized(undefined);
      try {
        onDone(await github.createRepo({ installationId: owner.id, name: name.trim(), private: isPrivate }));
      } catch (error) {
        if (needsGithubAuthorization(error)) setUnauthorized(owner);
        throw error;
      }
      setName("");
      void githubConnection.refresh();
    });

  const allow = ({ id }: GithubInstallation) =>
    work.attempt("picking", "Could not open GitHub.", () => githubConnection.authorize(id));

  const body = (
    <>
      <ol className="project-steps">
        <li aria-current="step">1 Create on GitHub</li>
        <li>2 Open on this computer</li>
      </ol>
      <Field label="GitHub account">
        {accounts.length > 1 ? (
          <Select
            value={account?.accountLogin}
            options={accounts.map(({ accountLogin }) => ({ value: accountLogin, label: accountLogin }))}
            onChange={setLogin}
          />
        ) : (
          <Input readOnly icon="github" value={account?.accountLogin ?? "No available account"} />
        )}
      </Field>
      <Field
        label="Repository name"
        hint={
          isValid && account
            ? `GitHub path: ${account.accountLogin}/${name.trim()}`
            : "Use a short name with no spaces."
        }
        error={name.trim() && !isValid ? INVALID_NAME : undefined}
      >
        <Input
          autoFocus
          placeholder="e.g. my-first-project"
          maxLength={100}
          spellCheck={false}
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </Field>
      <fieldset disabled={work.busy !== undefined}>
        <legend>Who can see this repository?</legend>
        <div className="project-choices">
          {VISIBILITIES.map((choice) => (
            <label key={choice.label} className="project-folder">
              <input
                type="radio"
                name="visibility"
                checked={choice.isPrivate === isPrivate}
                onChange={() => setPrivate(choice.isPrivate)}
              />
              <span>
                {choice.label} <small>{choice.hint}</small>
              </span>
            </label>
          ))}
        </div>
      </fieldset>
      {unauthorized && (
        <Button icon="external" onClick={() => allow(unauthorized)}>
          Allow on GitHub
        </Button>
      )}
    </>
  );

  return {
    icon: "github",
    title: "Create a repository",
    description: "Create a space for your code on GitHub, then open a copy here.",
    body,
    submitLabel: work.busy === "creating" ? "Creating…" : "Create repository",
    submit: connected && account && isValid ? () => create(account) : undefined,
    back: { label: "Back to repositories", go: () => onDone() },
  };
}
