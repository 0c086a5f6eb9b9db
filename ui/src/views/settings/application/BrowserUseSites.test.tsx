import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, onTestFinished, test } from "vitest";
import { settingsStore } from "@/lib/settings";
import { click, settingsOn } from "@/testing/settings-page";

test("an added site is kept once as its host, and a refused one empties the field too", async () => {
  settingsOn("browser-use").show();
  await click("Manage");
  const field = screen.getByRole("textbox", { name: "Site to allow" });
  const add = async (text: string) => {
    await userEvent.type(field, text);
    await click("Add");
  };

  await add("intranet");
  screen.getByText("Enter a site such as example.com.");
  expect(field).toHaveValue("");
  await add("Docs.Example.COM/guide?x=1");
  await add("docs.example.com");
  expect(screen.queryByText("Enter a site such as example.com.")).toBeNull();
  expect(field).toHaveValue("");
  expect(settingsStore.get().app.allowedBrowserSites).toEqual(["docs.example.com"]);
  screen.getByRole("button", { name: "Remove docs.example.com" });
});

test("a failed recheck says why and keeps the browsers found before", async () => {
  const { service, show } = settingsOn("browser-use");
  const chrome = { id: "device-0123456789", name: "Work Chrome", os: "Linux", online: true };
  service.answer("GET /browser-link/browsers", { browsers: [chrome] });
  show();
  await screen.findByRole("cell", { name: /Work Chrome/ });

  service.answer("GET /browser-link/browsers", { message: "Browser link is down." }, 503);
  await click("Recheck");
  await screen.findByText("Browser link is down.");
  screen.getByRole("cell", { name: /Work Chrome/ });
  expect(screen.queryByText(/No Chrome is signed in/)).toBeNull();
});

test("a chosen profile is called missing only from a list that loaded", async () => {
  const { service, show } = settingsOn("browser-use");
  settingsStore.updateApp({ chromeBrowserId: "device-gone" });
  onTestFinished(() => settingsStore.updateApp({ chromeBrowserId: undefined }));
  service.answer("GET /browser-link/browsers", { message: "Browser link is down." }, 503);
  show();
  await screen.findByText("Browser link is down.");
  expect(screen.queryByText("A Chrome profile is selected but is not in the current list.")).toBeNull();

  service.answer("GET /browser-link/browsers", { browsers: [] });
  await click("Recheck");
  await screen.findByText("A Chrome profile is selected but is not in the current list.");
});
