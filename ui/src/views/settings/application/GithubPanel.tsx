import { useEffect } from "react";
import type { GithubInstallation } from "@/lib/workspace/github/api";
import { githubConnection, useGithubConnection } from "@/lib/workspace/github/connection";
import { Badge, Button, EmptyState, Icon, LoadingState, Notice } from "@/views/ui";
import { confirmDanger, Mark, Problem, Row, Section } from "../parts";

const NOTICE_TONES = { success: "success", pending: "info", error: "danger" } as const;
const ACCESS = [
  "Read the code in the repositories you pick",
  "Push to branches it creates, named zuvo/…",
  "Open pull requests for you to review",
];

async function disconnect({ id, accountLogin }: GithubInstallation): Promise<void> {
  const body = "Zuvo will lose access to its repositories. This does not uninstall the app on GitHub.";
  if (await confirmDanger(`Disconnect ${accountLogin}?`, body, "Disconnect"))
    await githubConnection.disconnect(id);
}

export function GithubPanel() {
  const { loading, connected, installations, error, unavailable, notice, waiting } = useGithubConnection();
  useEffect(() => void githubConnection.refresh(), []);

  if (loading && !connected && installations.length === 0 && !error)
    return <LoadingState label="Checking GitHub…" />;
  if (unavailable)
    return (
      <EmptyState icon="github">
        The GitHub connection is not set up on this server. An administrator needs to finish configuring it.
      </EmptyState>
    );
  return (
    <div className="st-stack">
      {notice && (
        <Notice
          tone={NOTICE_TONES[notice.kind]}
          action={
            <Button size="sm" onClick={githubConnection.dismissNotice}>
              Dismiss
            </Button>
          }
        >
          {notice.text}
        </Notice>
      )}
      <Problem text={error} />
      {waiting && (
        <Notice
          tone="info"
          action={
            <Button size="sm" onClick={githubConnection.refresh}>
              Check again
            </Button>
          }
        >
          Finish connecting in your browser. This page updates when you return.
        </Notice>
      )}
      {installations.length === 0 ? (
        <Section layout="form">
          <p>
            Zuvo needs access to a repository before it can read code or open pull requests. You choose
            exactly which repositories — nothing else is visible to us.
          </p>
          {ACCESS.map((line) => (
            <div key={line} className="st-line st-muted">
              <Icon name="check" />
              {line}
            </div>
          ))}
          <div>
            <Button variant="primary" icon="github" disabled={waiting} onClick={githubConnection.connect}>
              {waiting ? "Opening GitHub…" : "Connect GitHub"}
            </Button>
          </div>
        </Section>
      ) : (
        <>
          <Section>
            {installations.map((installation) => (
              <Row
                key={installation.id}
                leading={<Mark icon="github" />}
                label={installation.accountLogin}
                chips={
                  installation.suspended ? (
                    <Badge tone="warning">Suspended</Badge>
                  ) : (
                    <Badge tone="success">Connected</Badge>
                  )
                }
              >
                <Button onClick={() => disconnect(installation)}>Disconnect</Button>
              </Row>
            ))}
          </Section>
          <div>
            <Button icon="plus" disabled={waiting} onClick={githubConnection.connect}>
              Add another
            </Button>
          </div>
        </>
      )}
    </div>
  );
}
