// What the user reads when something could not be done to a file.
import { describeThrown } from "@/lib/platform/errors";

const OUTSIDE = "This file is outside the project.";

function wording(fallback: string, ...rules: [RegExp, string][]): (error: unknown) => string {
  return (error) => rules.find(([pattern]) => pattern.test(describeThrown(error)))?.[1] ?? fallback;
}

export const operationFailure = wording(
  "Couldn't do that.",
  [/not trusted/i, "This project is not trusted yet, so files can only be read."],
  [/exists/i, "Something with that name already exists."],
);

export const loadFailure = wording(
  "Couldn't open this file.",
  [/not utf-8/i, "This file isn't text, so it can't be shown here."],
  [/too large/i, "This file is too large to preview."],
  [/not authori[sz]ed|outside|escape/i, OUTSIDE],
);

export const saveFailure = wording(
  "Couldn't save this file.",
  [/not trusted/i, "This project is not trusted yet, so files in it can only be read."],
  [/outside|escape/i, OUTSIDE],
);

/** How the file on disk has moved on since the editor read it. */
export type DiskChange = "changed" | "deleted";

export const diskChangeReason = (change: DiskChange | undefined): string =>
  change === "deleted"
    ? "It was deleted after you opened it."
    : "It was changed on disk after you opened it.";
