// The modes in which a message can go out, as the composer offers them.
export const RUN_MODES = [
  {
    mode: "Auto",
    changesFiles: true,
    description:
      "Edits and runs commands on its own, installs and force pushes included. Asks only for sudo, disk wipes, piped downloads and secret files.",
  },
  {
    mode: "Manual",
    changesFiles: true,
    description: "Asks before each edit and command. Allow once or for the session.",
  },
  { mode: "Plan", changesFiles: false, description: "Writes a step-by-step plan first. Changes nothing." },
  {
    mode: "Ask",
    changesFiles: false,
    description: "Answers questions about the code. Can run diagnostic commands.",
  },
] as const;
