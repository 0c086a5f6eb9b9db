import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, expect, test } from "vitest";
import { useRemoteLibrary } from "@/lib/models/local-models/catalogue";
import { useDownloads } from "@/lib/models/local-models/downloads";
import { deferred, jsonResponse } from "@/testing";
import { settingsOn } from "@/testing/settings-page";

const LIBRARY = "GET /agent/v1/ollama-models";
const SEARCH = "GET /agent/v1/ollama-models/search";
beforeEach(() => {
  useRemoteLibrary.setState(useRemoteLibrary.getInitialState(), true);
  useDownloads.setState({ items: [] });
});

const model = (slug: string, name: string) => ({
  slug,
  name,
  description: `${name}.`,
  tags: [{ tag: "7b" }],
});

test("the catalogue shows placeholders while it is first read, not the built-in list", async () => {
  const { service, show } = settingsOn("local-models");
  const answer = deferred<Response>();
  service.on(LIBRARY, () => answer.promise);
  show();
  await screen.findByRole("status", { name: "Loading the Ollama library" });
  screen.getByText("Loading the full Ollama library…");
  expect(screen.queryByRole("article", { name: "qwen2.5-coder:7b" })).toBeNull();

  answer.resolve(jsonResponse({ total: 1, models: [model("pear", "Pear")] }));
  await screen.findByRole("article", { name: "Pear" });
  expect(screen.queryByRole("status", { name: "Loading the Ollama library" })).toBeNull();
});

test("a failed search keeps none of an older search's results on view while the next one runs", async () => {
  const { service, show } = settingsOn("local-models");
  const slow = deferred<Response>();
  service.answer(LIBRARY, { total: 1, models: [model("apple", "Apple")] }).on(SEARCH, ({ query }) => {
    if (query.get("q") === "pear") return { models: [model("pear", "Pear")] };
    if (query.get("q") === "pearl") return jsonResponse({ message: "Search is down." }, 503);
    return slow.promise;
  });
  show();
  const field = await screen.findByRole("textbox", { name: "Search models" });
  await userEvent.type(field, "pear");
  await screen.findByRole("article", { name: "Pear" });
  await userEvent.type(field, "l");
  await screen.findByText("Couldn't search ollama.com");

  await userEvent.type(field, "{Backspace}s");
  await screen.findByRole("status", { name: "Searching" });
  expect(screen.queryByRole("article", { name: "Pear" })).toBeNull();
});

test("without a usable server no download can be started, paused or resumed, by name neither", async () => {
  const { service, show } = settingsOn("local-models");
  service.answer(LIBRARY, { total: 0, models: [] });
  const waiting = { status: "queued", phase: "waiting", completed: 0, total: 0, bytesPerSecond: 0 } as const;
  useDownloads.setState({
    items: [
      { model: "llama3.2:3b", ...waiting },
      { model: "qwen3:4b", ...waiting, status: "paused" },
    ],
  });
  show();
  const button = async (card: string, name: string) =>
    within(await screen.findByRole("article", { name: card })).getByRole("button", { name });
  for (const [card, name] of [
    ["llama3.2:3b", "Pause"],
    ["qwen3:4b", "Resume"],
    ["qwen2.5-coder:7b", "Download"],
  ] as const)
    expect(await button(card, name)).toBeDisabled();
  expect(screen.getByRole("button", { name: "Download a model by name" })).toBeDisabled();
});

test("a catalogue that came empty is read again behind the built-in list, which says why it shows", async () => {
  const { service, show } = settingsOn("local-models");
  const retry = deferred<Response>();
  service.answer(LIBRARY, { models: [] });
  show();
  const reason = "Built-in list. Any other Ollama model can be downloaded by name.";
  await screen.findByText(reason);
  service.on(LIBRARY, () => retry.promise);
  await userEvent.click(screen.getByRole("button", { name: "Refresh the Ollama model library" }));
  await expect.poll(() => service.requestsTo(LIBRARY)).toHaveLength(2);
  screen.getByText(reason);
  screen.getByRole("article", { name: "qwen2.5-coder:7b" });
  expect(screen.queryByRole("status", { name: "Loading the Ollama library" })).toBeNull();

  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "zzz");
  await screen.findByText("Download it by name if it's in the Ollama library.");
  // The catalogue is read once at a time, so a read left waiting would hold up the next test's.
  retry.resolve(jsonResponse({ models: [] }));
});

test("only the whole catalogue is paged: a search shows every result the service gives, and Sort is always there", async () => {
  const { service, show } = settingsOn("local-models");
  const many = (prefix: string) =>
    Array.from({ length: 30 }, (_, at) => model(`${prefix}${at}`, `${prefix} ${at}`));
  service.answer(LIBRARY, { models: [] });
  show();
  await screen.findByText("Built-in list. Any other Ollama model can be downloaded by name.");
  screen.getByRole("combobox", { name: "Sort" });

  service.answer(LIBRARY, { total: 30, models: many("Pear") }).answer(SEARCH, { models: many("Plum") });
  await userEvent.click(screen.getByRole("button", { name: "Refresh the Ollama model library" }));
  await screen.findByText("Page 1 of 2 · 30 shown");
  expect(screen.getAllByRole("article")).toHaveLength(24);
  screen.getByRole("combobox", { name: "Sort" });

  await userEvent.type(screen.getByRole("textbox", { name: "Search models" }), "plum");
  await screen.findByText("30 results for “plum”");
  expect(
    screen.getAllByRole("article").filter(({ ariaLabel }) => ariaLabel?.startsWith("Plum")),
  ).toHaveLength(30);
  expect(screen.queryByText(/^Page /)).toBeNull();
});
