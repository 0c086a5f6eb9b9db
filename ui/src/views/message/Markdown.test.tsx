import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { useToasts } from "@/lib/base/toasts";
import { installFakeBridge } from "@/testing";
import { Markdown, MessageActionsContext, UserMessage } from ".";

const fence = (language: string, text: string) => `\`\`\`${language}\n${text}\n\`\`\`\n\n`;

it("shows HTML, scripts and script links as harmless text", async () => {
  const attack = "<img src=x onerror=alert(1)>";
  const blocks =
    fence("html", attack) + fence("ui", '{"type":"link","url":"javascript:alert(1)","text":"rich"}');
  const { container } = render(
    <Markdown text={`<script>alert(1)</script>\n\n${attack}\n\n[plain](javascript:alert(1))\n\n${blocks}`} />,
  );
  await screen.findByText("rich");
  await waitFor(() => expect(container.querySelector(".hljs-tag")).not.toBeNull());
  expect(container.querySelector("script, img, a")).toBeNull();
  expect(container).toHaveTextContent("<script>alert(1)</script>");
});

it("says so when a link that was clicked could not be opened", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  const bridge = installFakeBridge().fail("plugin:opener|open_url", "Operation not supported");
  render(<Markdown text="Served at [localhost](http://localhost:8000)." />);
  fireEvent.click(screen.getByRole("link", { name: "localhost" }));
  await waitFor(() =>
    expect(bridge.callsOf("plugin:opener|open_url")).toEqual([{ url: "http://localhost:8000" }]),
  );
  await waitFor(() =>
    expect(useToasts.getState().toasts).toMatchObject([
      {
        type: "danger",
        title: "Couldn't open the link",
        description: "No program on this computer could open http://localhost:8000.",
      },
    ]),
  );
});

it("loses only the block that is malformed", async () => {
  const calculator =
    '{"type":"calc","inputs":[null,{"id":"a","value":0}],"outputs":[{"expr":"1/a","decimals":999}]}';
  render(
    <Markdown
      text={`${fence("chart", "}{")}${fence("ui", '{"type":"table","rows":[{"a":{}},[{}]]}')}${fence("ui", calculator)}After`}
    />,
  );
  expect(await screen.findByText("—")).toBeInTheDocument();
  expect(screen.getByText("After")).toBeInTheDocument();
});

it("holds the place of a block that has nothing to show yet", async () => {
  const empty = fence("card", "---") + fence("source", "|") + fence("flow", "-> next");
  const { container } = render(<Markdown text={empty + fence("rank", "Pears | 4")} />);
  await screen.findByText("1. Pears");
  expect(container.querySelectorAll(".markdown-placeholder")).toHaveLength(3);
  expect(container.querySelectorAll(".rich-panel")).toHaveLength(1);
});

it("typesets math but not prices", async () => {
  const { container } = render(<Markdown text="From $5 to $10, or $x^2$." />);
  await waitFor(() => expect(container.querySelectorAll(".katex")).toHaveLength(1));
  expect(container).toHaveTextContent("From $5 to $10");
});

it("leaves finished blocks alone while the text grows, and keeps a loose list whole", () => {
  const start = "Paragraph.\n\n".repeat(40);
  const { container, rerender } = render(<Markdown text={`${start}1. one\n\n2`} />);
  const before = [...container.querySelectorAll("p")].slice(0, 39);
  rerender(<Markdown text={`${start}1. one\n\n2. two\n\n${start}`} />);
  expect(before.every((paragraph) => paragraph.isConnected)).toBe(true);
  expect(container.querySelectorAll("ol")).toHaveLength(1);
});

it("runs a shell block without its prompts and comments", () => {
  const runCommand = vi.fn();
  render(
    <MessageActionsContext value={{ runCommand }}>
      <Markdown text={fence("bash", "# set up\n$ npm ci\n\nnpm test")} />
    </MessageActionsContext>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Run" }));
  expect(runCommand).toHaveBeenCalledWith("npm ci\nnpm test");
});

it("shows a user's file references as chips", () => {
  render(<UserMessage text="see @src/app.test.ts#L10-20, please" />);
  expect(screen.getByTitle("src/app.test.ts L10–20")).toHaveTextContent("app.test.tsL10–20");
});
