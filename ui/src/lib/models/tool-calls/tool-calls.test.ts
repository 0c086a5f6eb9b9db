import { describe, expect, test } from "vitest";
import { toolCall } from "@/testing";
import { detectToolKind, MarkupStripper, parseRunCodeCall, parseToolCalls, stripToolMarkup } from ".";

const args = { query: "a } in {text}", filter: { days: 2 } };
const json = JSON.stringify(args);
const object = `{"name":"web_search","arguments":${json}}`;

const FORMS = {
  "a tool_call fence": toolCall("web_search", args),
  "a fence named after the tool": `\`\`\`WEB_SEARCH\n${json}\n\`\`\``,
  "an untagged fence with other keys": `\`\`\`\n{"tool":"web_search","parameters":${json}}\n\`\`\``,
  "brackets before bare arguments": `[tool_call name=web_search] ${json}`,
  "brackets before a nested call object": `[tool_call name=web_search] ${object}`,
  "a tool_call tag": `<tool_call>${object}</tool_call>`,
  "a tag named after the tool": `<web_search>\n${json}\n</web_search>`,
  "a bare object": object,
};

describe.each(Object.entries(FORMS))("a call written as %s", (_, written) => {
  test("is read once and leaves no trace", () => {
    const reply = `Let me look.\n\n${written}\n\nOne moment.`;
    expect(parseToolCalls(reply).toolCalls).toEqual([{ name: "web_search", arguments: args }]);
    expect(stripToolMarkup(reply)).toBe("Let me look.\n\nOne moment.");
  });

  test("never shows its arguments while it streams", () => {
    if (written.includes('{"tool"')) return;
    for (let end = 0; end <= written.length; end++) {
      expect(stripToolMarkup(`Looking. ${written.slice(0, end)}`)).not.toMatch(/query|arguments/);
    }
  });
});

test("a begun call is of the kind that its name says, whatever tag it is in", () => {
  const begun = {
    "<tool_call>": undefined,
    '<tool_call>{"name":"tavily_map': "tavily_search",
    "```generate_document": "generate_document",
    "<generate_image>": "generate_image",
    "<generate_document>": undefined,
    "<web_search>": undefined,
  };
  expect(Object.keys(begun).map(detectToolKind)).toEqual(Object.values(begun));
});

test("a line of only the word tool goes whole, leaving no paragraph break", () => {
  expect(stripToolMarkup("Let me check.\ntool\nThe tide is at six.")).toBe(
    "Let me check.\nThe tide is at six.",
  );
  expect(stripToolMarkup("Let me check.\n`tool_call`\nThe tide is at six.")).toBe(
    "Let me check.\nThe tide is at six.",
  );
});

test("loosely written JSON is still read", () => {
  const callsOf = (body: string) =>
    parseToolCalls(`\`\`\`generate_image\n${body}\n\`\`\``).toolCalls.map((call) => call.arguments);
  expect(callsOf('{"prompt":"two\nlines"}')).toEqual([{ prompt: "two\nlines" }]);
  expect(callsOf("{'prompt':'a cat'}")).toEqual([{ prompt: "a cat" }]);
  expect(callsOf("just prose")).toEqual([{}]);
});

test("ordinary code and braces stay, and a json block does not", () => {
  const code = "Use this:\n\n```ts\nconst a = { name: 1 };\n```\n\n```jsonc\n{}\n```";
  expect(stripToolMarkup(code)).toBe(code);
  expect(stripToolMarkup('Here.\n```json\n{"a":1}\n```')).toBe("Here.");
});

test("stripping piece by piece gives what stripping the whole gives", () => {
  const prose = `${"Some words in a sentence. ".repeat(12).trim()}\n\n`;
  const reply = [
    prose,
    "    indented\n\n",
    prose,
    "```py\na = 1\n\n",
    prose,
    "```\n\n",
    ...Object.values(FORMS).flatMap((form) => [form, "\n\n", prose]),
    "<tool_call>",
    prose,
    prose,
  ].join("");
  const stripper = new MarkupStripper();
  for (let at = 0; at < reply.length; at += 7) {
    stripper.push(reply.slice(at, at + 7));
    expect(stripper.text).toBe(stripToolMarkup(reply.slice(0, at + 7)));
  }
});

const runCode = toolCall("run_code");

test.each([
  [
    `Hi\n${runCode}\n\`\`\`python\nprint(1)\n\`\`\``,
    { before: "Hi\n", code: "print(1)", codeComplete: true },
  ],
  [`${runCode}\n\`\`\`python\nprint(`, { before: "", code: "print(", codeComplete: false }],
  [`A\`\`\`py\nx\n\`\`\`\n${runCode}`, { before: "A", code: "x", codeComplete: true }],
  [
    '{"name":"run_code","input":{"code":"d={}","timeout":"900"}}',
    { before: "", code: "d={}", codeComplete: true, timeoutSeconds: 300 },
  ],
  [toolCall("run_code", { timeout: 0.5 }), { before: "", codeComplete: false }],
  ["I could run_code here.", undefined],
])("the program of a run_code call is found in %j", (reply, expected) => {
  expect(parseRunCodeCall(reply)).toEqual(expected);
});
