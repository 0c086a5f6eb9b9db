import { fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, test } from "vitest";
import { settingsStore } from "@/lib/settings";
import { click, settingsOn } from "@/testing/settings-page";

test("the terminal cap holds each typed number to 1..64, sends it on, and a cleared field stores nothing", async () => {
  const { bridge, show } = settingsOn("app-general");
  bridge.answer("terminal_set_caps");
  show();
  const field = await screen.findByRole("spinbutton", { name: "Terminal tabs (you)" });
  for (const [typed, stored] of [
    ["0", 1],
    ["65", 64],
    ["7.6", 8],
  ] as const) {
    await userEvent.clear(field);
    await userEvent.type(field, typed);
    expect(settingsStore.get().app.maxUserTerminals, typed).toBe(stored);
  }
  await userEvent.clear(field);
  expect(settingsStore.get().app.maxUserTerminals).toBe(8);
  expect(bridge.callsOf("terminal_set_caps").at(-1)).toEqual({ user: 8, agent: 10 });
});

test("the helper limit is held to 1..12 when the field is left or Enter is pressed", async () => {
  settingsOn("capabilities").show();
  const field = await screen.findByRole("spinbutton", { name: "Max helpers per run" });
  await userEvent.clear(field);
  await userEvent.type(field, "20");
  expect(settingsStore.get().capabilities.maxHelpers).toBe(6);
  await userEvent.tab();
  expect(field).toHaveValue(12);
  expect(settingsStore.get().capabilities.maxHelpers).toBe(12);

  await userEvent.clear(field);
  await userEvent.type(field, "{Enter}");
  expect(field).toHaveValue(6);
  expect(settingsStore.get().capabilities.maxHelpers).toBe(6);
});

test("a check for updates that the service cannot make says why, never that this is the latest version", async () => {
  const { service, show } = settingsOn("about");
  const why =
    "Checking for updates needs the hosted Zuvo service, and this application is running without it.";
  service.answer("GET /code/version", { code: 601, user_message: why }, 501);
  show();
  await click("Check for updates");
  await screen.findByText(why);
  expect(screen.queryByText("You are on the latest version.")).toBeNull();
});

test("the settings claim nothing that this build does not do: no isolation, region, retention, analytics, administrator or other modes", async () => {
  settingsOn("workspace").show();
  const said: string[] = [];
  const hearPage = () => {
    said.push(document.querySelector(".st-page")?.textContent ?? "");
    for (const titled of document.querySelectorAll(".st-page [title]"))
      said.push(titled.getAttribute("title")!);
    for (const hint of screen.queryAllByRole("button", { name: "More information" })) {
      fireEvent.pointerEnter(hint);
      said.push(document.getElementById(hint.getAttribute("aria-describedby")!)?.textContent ?? "");
      fireEvent.pointerLeave(hint);
    }
  };
  await screen.findByRole("button", { name: "Tarq" });
  hearPage();
  for (const page of ["Capabilities", "Permissions & Policy", "Privacy"]) {
    await click(page);
    await screen.findByRole("heading", { level: 2, name: page });
    hearPage();
  }
  const untrue =
    /sandbox namespaces|in sandbox|air-gapped|google search|cdp|audit log|SQLite|Agent, Build|admin|organization default|anonymous usage/i;
  expect(said.filter((text) => untrue.test(text))).toEqual([]);
  expect(said.join("\n")).toContain("drives Auto, Manual, Plan, and Ask runs");
});
