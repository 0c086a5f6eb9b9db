import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { readModelSwitchSkip } from "@/lib/models/model-switch-confirm";
import { settingsOn } from "@/testing/settings-page";

test("the switch confirmation says when it asks, and its toggle writes and clears the skip mark", async () => {
  settingsOn("workspace").show();
  const toggle = await screen.findByRole("switch", { name: "Confirm before switching model" });
  // It asks only where the prompt cache is warm, not in every chat that has messages.
  expect(
    screen.getByText(
      "Ask first when changing the model in a chat whose last reply used the prompt cache within the hour.",
    ),
  ).toBeInTheDocument();
  await userEvent.click(toggle);
  expect(readModelSwitchSkip()).toBe(true);
  await userEvent.click(toggle);
  expect(readModelSwitchSkip()).toBe(false);
});
