import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { journey, ROOT } from "./harness/app.ts";
import { eventually } from "./harness/eventually.ts";
import { serve } from "./harness/serve.ts";
import { approveSignIn, openSettings, send, startInProject } from "./harness/user.ts";
import { call, lastMessage, say } from "./harness/vendor.ts";

const NAVIGATION = "[role=dialog] nav";

journey("every page opens on the gateway, and a searched row keeps its change", async (app) => {
  await startInProject(app, {});
  await openSettings(app, "Profile");
  const pages = await app.evaluate(
    (within) =>
      [...document.querySelectorAll<HTMLElement>(`${within} button`)].map((row) => row.innerText.trim()),
    NAVIGATION,
  );
  for (const page of pages) {
    await app.click({ name: page, within: NAVIGATION });
    await app.seeNo("Loading");
    assert.doesNotMatch(await app.text(), /Something went wrong|Could not/, page);
  }

  await app.fill("Search settings", "threshold");
  await app.click(/^Auto-compact ?threshold$/);
  await app.find({ css: "[data-revealed]" });
  await app.click({ css: "input[type=range]", name: "Auto-compact threshold" });
  await app.press("Home");
  await app.see(/at least 50% full/);

  await app.restart();
  await openSettings(app, "Memory & Context");
  await app.see(/at least 50% full/);
});

journey("a click on a ticked box of the settings clears it, and the next ticks it again", async (app) => {
  await startInProject(app, {});
  await openSettings(app, "Permissions & Policy");
  const isTicked = (name: string) =>
    app.evaluate(
      (label) => document.querySelector(`[role=dialog] [role=checkbox][aria-label="${label}"]`)?.ariaChecked,
      name,
    );
  for (const [page, name] of [
    ["Permissions & Policy", "Auto-approve read operations"],
    ["Permissions & Policy", "Allow outbound network"],
    ["Memory & Context", "Include Git Commit History"],
  ]) {
    await app.click({ name: page, within: NAVIGATION });
    const before = await eventually(`the box ${name}`, () => isTicked(name));
    // Clicked in the middle, where the mark is drawn, as a person clicks a box; twice, so it ends as it began.
    for (const state of before === "true" ? ["false", "true"] : ["true", "false"]) {
      await app.clickOnScreen({ css: "[role=checkbox]", name, within: "[role=dialog]" });
      await eventually(`${name} to be ${state}`, async () => (await isTicked(name)) === state);
    }
  }
});

journey(
  "a session signed out of ends at the gateway, so the next sign-in lists only this device",
  async (app) => {
    await startInProject(app, {});
    await openSettings(app, "Account");
    await app.see("This device");
    await app.click("Sign out");
    await app.click({ name: "Log out", within: "[role=alertdialog]" });
    const signInPages = app.desktop.openedLinks().length;
    await app.click("Continue in browser");
    await approveSignIn(await eventually("a new sign-in page", () => app.desktop.openedLinks()[signInPages]));
    await app.seeNo("Approve this device in your browser");
    await openSettings(app, "Account");
    await app.see("This device");
    await app.seeNo("Loading");
    assert.equal(await app.count("Force logout"), 0);
  },
);

journey("a tool server's values outlive a restart, and new arguments undo its trust", async (app) => {
  const server = path.join(
    ROOT,
    "third_party/node_modules/@modelcontextprotocol/server-everything/dist/index.js",
  );
  const launcher = app.desktop.write(
    "server",
    `#!/bin/sh\necho "$PLAIN $TOKEN" > ${app.desktop.home}/seen\nexec ${process.execPath} ${server}\n`,
    0o755,
  );
  const openServers = async () => {
    await openSettings(app, "Customize");
    await app.click(/^MCP/);
  };
  await startInProject(app, {});
  await openServers();
  await app.click("Add server");
  await app.fill("Name", "everything");
  await app.fill("Command", launcher);
  for (const [index, name] of ["PLAIN", "TOKEN"].entries()) {
    await app.click({ name: "Add", within: "[aria-label=Environment]" });
    await app.fill(`Name ${index + 1}`, name);
    await app.fill(`Value ${index + 1}`, `${name.toLowerCase()}-value`);
  }
  await app.click({ text: "Secret" });
  await app.click("Available in");
  await app.click({ css: "[role=option]", name: "This project only" });
  await app.click("Save server");
  await app.see("Could not save the server");
  await app.see(/cannot hold secrets\. Save this server with the user scope instead\./);
  await app.click("Available in");
  await app.click({ css: "[role=option]", name: "All projects" });
  await app.click("Save server");
  await app.click(/^Ask each time/);
  await app.click("Save choice");

  await app.click("Edit everything");
  await app.fill("Name", "renamed");
  await app.click("Save server");
  await app.find("Edit renamed");
  await app.restart();
  app.desktop.write("seen", "");
  await openServers();
  await app.click("Test connection");
  await eventually("both values", () => app.desktop.read("seen") === "plain-value token-value\n");
  await app.see(/\d+ tools/);
  assert.doesNotMatch(JSON.stringify(await app.invoke("mcp_servers_list")), /token-value/);

  await app.click("Edit renamed");
  await app.fill("Arguments (one per line)", "--verbose");
  await app.click("Save server");
  await app.see("Changed since you trusted it. Check the line above again.");
  await app.click("Cancel");
  await app.find("Review and trust");
});

journey("a plain http server is refused at a remote address and called on this computer", async (app) => {
  const called: string[] = [];
  const origin = await serve(app, (_request, body, response) => {
    const { id, method, params } = JSON.parse(body || "{}");
    const results: Record<string, object> = {
      initialize: { protocolVersion: "2025-06-18", capabilities: { tools: {} } },
      "tools/list": { tools: [{ name: "lookup", inputSchema: { type: "object" } }] },
      "tools/call": { content: [{ type: "text", text: "Found on this computer." }] },
    };
    if (!(method in results)) return response.writeHead(202).end();
    if (method === "tools/call") called.push(params.name);
    response.setHeader("Content-Type", "application/json");
    response.end(JSON.stringify({ jsonrpc: "2.0", id, result: results[method] }));
  });
  const { vendor } = await startInProject(app, {});
  await openSettings(app, "Customize");
  await app.click(/^MCP/);
  await app.click("Add server");
  await app.fill("Name", "docs");
  await app.click("Transport");
  await app.click({ css: "[role=option]", name: "Remote URL (HTTP)" });
  await app.fill("URL", "http://192.0.2.1/mcp");
  await app.click("Save server");
  await app.see("a remote server must use https (plain http is only allowed for localhost)");
  await app.fill("URL", `${origin}/mcp`);
  await app.click("Save server");
  await app.click(/^Ask each time/);
  await app.click("Save choice");
  await app.click("Test connection");
  await app.see("Connected. 1 tool found: lookup");
  await app.click("Close settings");

  vendor.will(call("mcp__docs__lookup", {}), say("Looked it up."));
  await send(app, "Look it up.");
  await app.see("External tool");
  await app.click("Allow once");
  await app.see("Looked it up.");
  assert.deepEqual(called, ["lookup"]);
  assert.match(lastMessage(vendor.requests[1]), /Found on this computer\./);
});

journey("a rule made in the settings is in the prompt until it is switched off", async (app) => {
  const { vendor } = await startInProject(app, {});
  const newRule = async () => {
    await app.click({ name: "Add", within: ".st-toolbar" });
    await app.fill("Name", "pruning");
    await app.click("This project");
    await app.click("Create and edit");
  };
  await openSettings(app, "Customize");
  await app.click(/^Rules/);
  await newRule();
  await app.fill("File contents", "Prune only in winter.");
  await app.press("Control+s");
  await app.seeNo("Unsaved changes");
  await app.click({ name: "Close", within: "footer" });

  await newRule();
  await app.see(/pruning\.md already exists\./);
  await app.find({ css: "input[value=pruning]" });
  await app.click("Cancel");
  await app.click("Close settings");

  vendor.will(say("First answer."), say("Second answer."));
  await send(app, "When?");
  await app.see("First answer.");
  assert.match(vendor.requests[0], /Prune only in winter/);

  await openSettings(app, "Customize");
  await app.click(/^Rules/);
  await app.click(/^Use .*pruning/);
  await app.click("Close settings");
  await send(app, "And now?");
  await app.see("Second answer.");
  assert.doesNotMatch(vendor.requests[1], /Prune only in winter/);
});

journey("a plugin's hook runs only while approved and unchanged, and goes with the plugin", async (app) => {
  const hook = (word: string) =>
    JSON.stringify({ hooks: { RunStart: [{ hooks: [{ command: `echo ${word} >> ../hook.log` }] }] } });
  app.desktop.write(
    "market/.claude-plugin/marketplace.json",
    JSON.stringify({ name: "Orchard tools", plugins: [{ name: "pruner", source: "./pruner" }] }),
  );
  app.desktop.write("market/pruner/.claude-plugin/plugin.json", JSON.stringify({ name: "pruner" }));
  app.desktop.write("market/pruner/hooks/hooks.json", hook("ran"));
  const { vendor, root } = await startInProject(app, {});
  const logged = () =>
    fs.existsSync(path.join(app.desktop.home, "hook.log")) ? app.desktop.read("hook.log") : "";
  const run = async (reply: string) => {
    vendor.will(say(reply));
    await send(app, "Go on");
    await app.see(reply);
  };
  const approve = async (seen?: string) => {
    await openSettings(app, "Customize");
    await app.click(/^Hooks/);
    await app.click("Review and approve");
    if (seen) await app.see(seen);
    await app.click("Approve");
    await app.see("Hooks approved");
    await app.click("Close settings");
  };

  await openSettings(app, "Customize");
  await app.click(/^Plugins/);
  await app.click("Browse Marketplace");
  await app.click("Add Marketplace");
  await app.click(/^Import from Disk/);
  await app.desktop.chooseInFileDialog(path.join(app.desktop.home, "market"));
  await app.click({ name: "pruner", within: "article" });
  await app.click("Review and add");
  await app.see("echo ran >> ../hook.log");
  await app.click("Add switched off");
  await app.see(/Added 1 hook\. Hooks and MCP servers are off until you approve each one/);
  await app.click("Close settings");
  await run("Not yet.");
  assert.equal(logged(), "");

  await approve();
  await run("Now it runs.");
  assert.equal(logged(), "ran\n");

  const [{ file }] = await app.invoke<{ file: string }[]>("hooks_list", { projectRoot: root });
  fs.writeFileSync(file, hook("edited"));
  await run("Edited, so off.");
  assert.equal(logged(), "ran\n");

  await approve("Changed since you approved it. Read every command again.");
  await run("Approved again.");
  assert.equal(logged(), "ran\nedited\n");

  await openSettings(app, "Customize");
  await app.click(/^Plugins/);
  await app.click("Remove pruner");
  await app.click({ name: "Remove", within: "[role=alertdialog], [role=dialog]" });
  await app.see("Removed");
  await app.click(/^Hooks/);
  await app.see("Run your own commands around the agent");
  assert.equal(fs.existsSync(file), false);
  await app.click("Close settings");
  await run("Gone.");
  assert.equal(logged(), "ran\nedited\n");
});

journey("a skill dragged in from the desktop is imported once, with the files beside it", async (app) => {
  const skill = app.desktop.write("Downloads/pruning/SKILL.md", "---\nname: pruning\n---\nCut in winter.\n");
  app.desktop.write("Downloads/pruning/tools.md", "Sharp shears.\n");
  const { root } = await startInProject(app, {});
  await openSettings(app, "Customize");
  await app.click("Add");
  await app.dropFile(skill, /^Import skill from file/);
  await app.see("Skill imported");
  const skills = await app.invoke<{ name: string; fileCount: number }[]>("skills_list", {
    workspaceRoot: root,
    disabled: [],
    importExternal: false,
  });
  assert.deepEqual(
    skills.map(({ name, fileCount }) => ({ name, fileCount })),
    [{ name: "pruning", fileCount: 1 }],
  );
});
