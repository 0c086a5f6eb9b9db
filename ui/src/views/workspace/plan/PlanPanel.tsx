import { useEffect, useMemo, useRef, useState } from "react";
import { isDockOpen, navigation, useNavigation } from "@/lib/platform/navigation";
import { plansOf, type TurnPlan } from "@/lib/session/reply/plan";
import { runPlan } from "@/lib/code/run/controls";
import { selectPlanStanding } from "@/lib/code/run/plans";
import { showPlan, useShownPlans } from "@/lib/code/run/view-requests";
import {
  selectActiveRun,
  selectTranscript,
  sessionStore,
  useSessionData,
  useSessionSelector,
} from "@/lib/session";
import { PanelHeader } from "@/views/ui/PanelHeader";
import { Badge, Button, Icon, IconButton, LoadingState, Notice, useCopy } from "@/views/ui";
import { whileShown } from "../while-shown";
import { Notes } from "./Notes";
import { planStatus } from "./plan-status";
import { PlanBody } from "./PlanBody";
import { PlanComparison } from "./PlanComparison";
import { VersionMenu } from "./VersionMenu";
import "../workspace.css";
import "./plan.css";

const COPIED_MS = 1400;

function PlanVersion({
  conversationId,
  plans,
  shown,
}: {
  conversationId: string;
  plans: TurnPlan[];
  shown: TurnPlan;
}) {
  const { turn, plan } = shown;
  const standing = useSessionData((session) => selectPlanStanding(session, conversationId, turn.id, plan));
  const busy = useSessionSelector((session) => selectActiveRun(session, conversationId) !== undefined);
  const [wantsChanges, setWantsChanges] = useState(false);
  const { copied, copy } = useCopy(COPIED_MS);
  const body = useRef<HTMLDivElement>(null);

  const { version, versions } = standing;
  const { chip, hint } = planStatus(plan, standing, busy);
  const writing = !plan.complete && busy;
  const previous = plans[plans.indexOf(shown) - 1]?.plan;
  const comparing = wantsChanges && plan.complete && previous !== undefined;
  const run = {
    disabled: busy || !plan.complete || !plan.markdown,
    onClick: () => runPlan(conversationId, turn.id),
  };

  useEffect(() => body.current?.scrollTo({ top: 0 }), [turn.id]);
  useEffect(
    () => void (writing && body.current?.scrollTo({ top: body.current.scrollHeight })),
    [writing, plan.markdown],
  );

  const title = (
    <div className="ws-title">
      <Icon name="list" />
      <h2>Plan</h2>
      {versions > 1 && (
        <VersionMenu
          plans={plans}
          standing={standing}
          onChoose={(turnId) => showPlan(conversationId, turnId)}
        />
      )}
      {chip && <Badge>{chip}</Badge>}
    </div>
  );

  return (
    <aside className="ws-panel" aria-label="Plan" data-dock="plan">
      <PanelHeader
        panel="plan"
        title={title}
        closeLabel="Close plan"
        closeTooltip="Close"
        onClose={() => navigation.setDockOpen("plan", false)}
      >
        {previous && (
          <IconButton
            icon="diff"
            label="Show changes"
            tooltip={comparing ? "Show the plan" : `Show changes from version ${version - 1}`}
            pressed={comparing}
            disabled={!plan.complete}
            onClick={() => setWantsChanges(!comparing)}
          />
        )}
        <IconButton
          icon={copied ? "check" : "copy"}
          label="Copy plan"
          tooltip={copied ? "Copied" : "Copy"}
          disabled={!plan.markdown}
          onClick={() => copy(plan.markdown)}
        />
      </PanelHeader>
      {!plan.complete && !busy && (
        <Notice tone="warning">The run stopped before this plan was finished.</Notice>
      )}
      <div ref={body} className="ws-scroll plan-body">
        {comparing ? (
          <PlanComparison old={previous.markdown} next={plan.markdown} oldVersion={version - 1} />
        ) : (
          <PlanBody key={turn.id} plan={plan} writing={writing} progress={standing.progress?.steps} />
        )}
      </div>
      <Notes conversationId={conversationId} />
      {version === versions ? (
        <footer className="plan-footer">
          <p className="ws-detail">{hint}</p>
          <Button variant="primary" icon="play" {...run}>
            Run plan
          </Button>
        </footer>
      ) : (
        <footer className="plan-footer">
          <p className="ws-detail">
            Version {version} of {versions}, an earlier draft.
          </p>
          <Button variant="ghost" onClick={() => showPlan(conversationId)}>
            Show latest
          </Button>
          <Button title="Carry out this earlier version instead of the latest" {...run}>
            Run this version
          </Button>
        </footer>
      )}
    </aside>
  );
}

function Panel() {
  const conversationId = useNavigation((state) => state.codeConversationId);
  const turns = useSessionSelector((session) => selectTranscript(session, conversationId));
  const turnId = useShownPlans((shown) => shown[conversationId]);
  const plans = useMemo(() => plansOf(turns), [turns]);
  const shown = plans.find(({ turn }) => turn.id === turnId) ?? plans.at(-1);
  // A conversation that is not in memory yet, or whose older turns are paged out, may still hold plans.
  const mayHoldPlans = useSessionSelector(
    (session) =>
      session.transcripts[conversationId] === undefined ||
      (session.archives[conversationId]?.pages ?? []).some((page) => page.plans > 0),
  );
  const hasNoPlan = plans.length === 0 && !mayHoldPlans;

  // In a long conversation the plan may lie among the turns that were paged out. Without the hold, the
  // next save would page it out again.
  useEffect(() => sessionStore.holdArchive(conversationId), [conversationId]);
  const isPagedOut = !shown || (turnId !== undefined && shown.turn.id !== turnId);
  useEffect(
    () => void (isPagedOut && sessionStore.restoreArchive(conversationId, turnId)),
    [isPagedOut, conversationId, turnId],
  );

  // A conversation whose plans were all taken back, as by editing an earlier message, has none to show.
  useEffect(
    () => void (hasNoPlan && navigation.setDockOpen("plan", false, conversationId)),
    [hasNoPlan, conversationId],
  );

  if (!shown) return hasNoPlan ? null : <LoadingState />;
  return <PlanVersion key={conversationId} conversationId={conversationId} plans={plans} shown={shown} />;
}

export const PlanPanel = whileShown((state) => isDockOpen(state, "plan"), Panel);
