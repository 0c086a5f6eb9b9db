import assert from "node:assert/strict";
import { journey } from "./harness/app.ts";
import { chooseMode, makeProject, openProject, send, signIn, startInProject } from "./harness/user.ts";
import { call, say } from "./harness/vendor.ts";

journey("sign in, open a project, send a message, approve an edit and see the diff", async (app) => {
  const { vendor } = await startInProject(app, { "greeting.ts": 'export const greeting = "Helo";\n' });
  vendor.will(
    call("read_file", { path: "greeting.ts" }),
    call("edit_file", { path: "greeting.ts", oldString: "Helo", newString: "Hello" }),
    say("The greeting is spelled correctly now."),
  );

  await chooseMode(app, "Manual");
  await send(app, "Fix the spelling in greeting.ts");
  await app.see("Approval required");
  assert.match(app.desktop.read("orchard/greeting.ts"), /Helo/, "nothing changes before the approval");
  await app.click("Apply once");
  await app.see("The greeting is spelled correctly now.");
  assert.equal(app.desktop.read("orchard/greeting.ts"), 'export const greeting = "Hello";\n');

  await app.click(/^Read a file, edited a file/);
  await app.click("View diff");
  await app.see(/@@ -1 \+1 @@[^]*"Helo"[^]*"Hello"/);
});

journey("a user without a key is told which one to set", async (app) => {
  const root = await makeProject(app, {});
  await app.start();
  await signIn(app);
  await openProject(app, root);
  await send(app, "Hello");
  await app.see("Set OPENAI_API_KEY");
});
