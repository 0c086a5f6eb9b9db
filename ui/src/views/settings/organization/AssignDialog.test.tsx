import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test, vi } from "vitest";
import type { Invitation } from "@/lib/settings/organization/service";
import { AssignDialog } from "./AssignDialog";

const ADA = { id: "ada", name: "Ada", email: "ada@example.test", role: "member", teams: [] };
const TEAMS = [{ id: "t1", name: "Engineering" }];

test.each([
  { offered: "candidates with a way to add them", candidates: [ADA], canAdd: true, tabs: true },
  { offered: "candidates but no way to add them", candidates: [ADA], canAdd: false, tabs: false },
  { offered: "a way to add but nobody to add", candidates: [], canAdd: true, tabs: false },
])(
  "with $offered, the dialog offers existing members only where both are there",
  async ({ candidates, canAdd, tabs }) => {
    const invited: Invitation[] = [];
    render(
      <AssignDialog
        context="team"
        teams={TEAMS}
        candidates={candidates}
        defaultTeamIds={["t1"]}
        onAdd={canAdd ? vi.fn(async () => {}) : undefined}
        onInvite={async (invitation) => invited.push(invitation)}
        onClose={() => {}}
      />,
    );
    expect(screen.queryByRole("tablist", { name: "Who to add" }) !== null).toBe(tabs);
    if (tabs) {
      screen.getByRole("checkbox", { name: "ada@example.test" });
      return;
    }
    // Straight to the invitation, its field ready for typing, the team's own team ticked.
    await expect.poll(() => screen.getByRole("textbox", { name: "Email" })).toHaveFocus();
    await userEvent.keyboard("dee@example.test");
    // Unticking every team still sends the invitation with the team it is made from.
    await userEvent.click(screen.getByRole("checkbox", { name: "Engineering" }));
    await userEvent.click(screen.getByRole("button", { name: "Send invite" }));
    await expect
      .poll(() => invited)
      .toEqual([{ email: "dee@example.test", role: "member", teamIds: ["t1"] }]);
  },
);
